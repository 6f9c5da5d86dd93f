#pragma once
// The agenda's body: one card per technician, a header band with the name and the count, then
// that technician's orders as rows (time, customer and address, code, state, total). The cards
// and their rows are painted by an item view, so a week of thousands of orders costs only the
// rows in sight. A press on a row hands its order to the screen.
#include "app_export.h"

#include "core/json.h"
#include "kit/lista_pintada.h"

#include <QtCore/QList>

#include <functional>

struct GrupoAgenda;
enum class ModoAgenda;

class ORVANE_APP_EXPORT AgendaLista : public ListaPintada {
public:
    static constexpr int kAltoCabecera = 40;
    static constexpr int kAltoFila = 58;
    static constexpr int kEntreTarjetas = 12;
    static constexpr int kColumnaHora = 64;
    static constexpr int kColumnaTotal = 90;

    enum class Tipo { cabecera, fila, hueco };

    explicit AgendaLista(QWidget *parent = nullptr);
    ~AgendaLista() override;

    void mostrar(const QList<GrupoAgenda> &grupos, ModoAgenda modo);
    void setAlPulsar(std::function<void(const Json &)> alPulsar);

    // What the view holds, in view order, for tests and assistive technology.
    int entradas() const;
    Tipo tipo(int entrada) const;
    // A row's order (null for headers and gaps).
    const Json &orden(int entrada) const;
    // What a row or header is announced as: "Orden OS-0012 el Lun 5 a las 09:30"; "ANA · 2 órdenes".
    QString etiqueta(int entrada) const;
    // Where an entry is drawn, in the viewport's coordinates.
    QRect rectEntrada(int entrada) const;
    // The texts a row shows, left to right (day, time, customer, address, code, state, total);
    // an empty text for what the row leaves out.
    QStringList textosFila(int entrada) const;

protected:
    Objetivo objetivoEn(const QPoint &pos) const override;
    void activar(const Objetivo &objetivo) override;

private:
    class Modelo;
    class Delegado;
    Modelo *_modelo;
    std::function<void(const Json &)> _alPulsar;
};
