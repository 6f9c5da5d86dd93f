#pragma once
// Reads the fields of one server record into a typed record, strictly where the client computes
// or shows a figure, and remembers whether everything read. A record that is not a JSON object,
// a figure of the wrong kind or past ±2^53 (json::leerNumero), or a list or record of the wrong
// kind where one is due makes the whole record unreadable; the service then refuses the answer
// (the screen's error view) instead of showing a figure nobody sent. Missing and null keys give
// the defaults the caller passes. Texts are read as they come (numbers written out), never refused.
//
//     LectorRegistro l(mesa);
//     Mesa m{l.id("id_mesa"), l.texto("nombre"), l.entero("capacidad")};
//     if (!l.legible()) return std::nullopt;
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "core/textos_repetidos.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <string_view>

class ORVANE_APP_EXPORT LectorRegistro {
public:
    // `comunes`, when given, shares the texts read with equal texts of other records.
    explicit LectorRegistro(const Json &registro, TextosRepetidos *comunes = nullptr);

    bool legible() const { return _legible; }
    // Marks the record unreadable for a rule of the caller's own.
    void rechazar() { _legible = false; }

    // The key is there with a value other than null.
    bool hay(std::string_view clave) const;
    // Text of a key (json::str); `siFalta` when missing or null.
    QString texto(std::string_view clave, const QString &siFalta = {}) const;
    // The same, nothing when missing or null.
    std::optional<QString> textoSiHay(std::string_view clave) const;
    // An id for a URL path: a JSON integer, else nothing (never unreadable: the record is shown,
    // only what needs the id is not offered).
    std::optional<qint64> id(std::string_view clave) const;
    // True only for a JSON true.
    bool verdadero(std::string_view clave) const;

    // Figures: a whole number, or any number, within ±2^53.
    qint64 entero(std::string_view clave, qint64 siFalta = 0);
    double cifra(std::string_view clave, double siFalta = 0);
    std::optional<qint64> enteroSiHay(std::string_view clave);
    std::optional<double> cifraSiHay(std::string_view clave);
    // An amount of money (Dinero::leer).
    Dinero dinero(std::string_view clave, Dinero siFalta = {});
    std::optional<Dinero> dineroSiHay(std::string_view clave);
    // Figures that may also arrive as numeric text ("3", "25000"), read as the number the text
    // writes (json::leerEnteroOTexto); missing or null gives `siFalta`. Anything else gives
    // nothing and leaves the record readable: a board shows that one figure as unreadable and
    // keeps the rest of the record.
    std::optional<qint64> enteroOTexto(std::string_view clave, qint64 siFalta = 0) const;
    std::optional<double> cifraOTexto(std::string_view clave, double siFalta = 0) const;
    std::optional<Dinero> dineroOTexto(std::string_view clave, Dinero siFalta = {}) const;

    // A list under the key: missing or null is an empty list; any other kind is unreadable.
    const Json &lista(std::string_view clave);
    // A list of texts (each element as json::text).
    QStringList textos(std::string_view clave);
    // The records of a list, each read by `leer` (const Json & → std::optional<T>): an element
    // that is not a record, or that `leer` refuses, makes this record unreadable.
    template <typename T, typename F>
    QList<T> registros(std::string_view clave, F &&leer)
    {
        QList<T> salida;
        for (const Json &elemento : lista(clave)) {
            std::optional<T> r = leer(elemento);
            if (!r) {
                _legible = false;
                return {};
            }
            salida.append(std::move(*r));
        }
        return salida;
    }

private:
    QString compartido(QString texto) const { return _comunes ? _comunes->uno(texto) : texto; }

    const Json &_registro;
    TextosRepetidos *_comunes;
    bool _legible;
};

// Every element of `lista` read by `leer`; nothing when `lista` is not a list or one element does
// not read.
template <typename T, typename F>
std::optional<QList<T>> leerRegistros(const Json &lista, F &&leer)
{
    if (!lista.is_array())
        return std::nullopt;
    QList<T> salida;
    salida.reserve(qsizetype(lista.size()));
    for (const Json &elemento : lista) {
        std::optional<T> r = leer(elemento);
        if (!r)
            return std::nullopt;
        salida.append(std::move(*r));
    }
    return salida;
}
