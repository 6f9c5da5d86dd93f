#pragma once
// Tiles of one size, made only while they are in sight: a plan of 20,000 tiles costs the widgets
// of one screenful, and its geometry is worked out from counts alone.
//
// Down the page (Modo::Secciones) the tiles come in sections, each a heading and then its tiles in
// rows that wrap to the width, or a note when it has none; the mosaic takes the height of all of
// them. Sideways (Modo::Fila) there is one row of tiles and the mosaic takes its width. Either way
// it sits in a scroll area (`visor`), which tells it what is in sight.
//
// The widgets come from the caller's factories, parented to the mosaic, and are deleted when they
// leave the sight or when the sections change; the caller keeps no pointer to them.
#include "app_export.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class QAbstractScrollArea;

class ORVANE_APP_EXPORT MosaicoVirtual : public QWidget {
    Q_OBJECT
public:
    enum class Modo { Secciones, Fila };

    struct Medidas {
        QSize tile;
        int espacio = 0;             // between tiles, across and down
        int altoEncabezado = 0;      // a section's heading
        int espacioEncabezado = 0;   // under the heading
        int altoVacio = 0;           // the note of a section without tiles
        int espacioSecciones = 0;    // between sections
    };
    using CrearTile = std::function<QWidget *(qsizetype seccion, qsizetype indice)>;
    using CrearSeccion = std::function<QWidget *(qsizetype seccion)>;

    MosaicoVirtual(Modo modo, Medidas medidas, QWidget *parent = nullptr);

    // The scroll area whose viewport shows the mosaic (an ancestor of it).
    void setVisor(QAbstractScrollArea *visor);
    // New sections, each with its number of tiles (one section in Modo::Fila). `encabezado` and
    // `vacio` may be empty in Modo::Fila.
    void setSecciones(QList<qsizetype> tilesPorSeccion, CrearTile tile, CrearSeccion encabezado = {},
                      CrearSeccion vacio = {});

    // The widgets made now (tiles, headings and notes), for tests and measurements.
    int widgetsHechos() const;
    // Where tile `indice` of `seccion` lies, in the mosaic's coordinates.
    QRect rectTile(qsizetype seccion, qsizetype indice) const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *e) override;

private:
    int columnas() const;
    void medir();
    void colocar();
    void vaciar();

    Modo _modo;
    Medidas _m;
    QPointer<QAbstractScrollArea> _visor;
    QList<qsizetype> _tiles;
    QList<qint64> _tops;  // where each section starts; one more entry: the end
    CrearTile _crearTile;
    CrearSeccion _crearEncabezado, _crearVacio;
    QHash<quint64, QPointer<QWidget>> _hechos;  // by key: kind, section and index
    bool _colocando = false;
};
