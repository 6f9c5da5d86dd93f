#pragma once
// A C library the documents use, loaded the first time one needs it instead of with the program:
// every library linked in is loaded and relocated before the first window shows.
//
//   static BibliotecaDiferida xlsx("xlsxwriter", 4);
//   auto *nuevo = xlsx.funcion<decltype(&workbook_new)>("workbook_new");
#include <QtCore/QLibrary>

class BibliotecaDiferida {
public:
    BibliotecaDiferida(const char *nombre, int version)
        : _biblioteca(QString::fromLatin1(nombre), version)
    {
        // Never unloaded: what was written with it may still point into it.
        _cargada = _biblioteca.load();
    }

    // The function `nombre`, or null when the library or the function is missing.
    template <typename Funcion>
    Funcion funcion(const char *nombre)
    {
        return _cargada ? reinterpret_cast<Funcion>(_biblioteca.resolve(nombre)) : nullptr;
    }

private:
    QLibrary _biblioteca;
    bool _cargada = false;
};
