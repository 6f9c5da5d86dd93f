// The document editor's catalogue search and scanner: the typed search waits for a pause, Enter
// looks the code up as a barcode first, and a scanned product joins the lines at once (adding a
// unit to its line) or opens the line dialog, as the document asks; and the new-product dialog
// the catalogue pane offers.
#include "editor_documento.h"

#include "commerce/alta_producto.h"
#include "commerce/catalogo_service.h"
#include "commerce/fuente_catalogo.h"
#include "commerce/lineas_escaneadas.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_search_bar.h"
#include "kit/format/cantidad.h"
#include "kit/orvane_toast.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

using namespace Qt::StringLiterals;

bool EditorDocumento::esperaBusquedaPendiente() const
{
    return _espera->isActive();
}

void EditorDocumento::onTextoBusqueda()
{
    ++_entrada;
    _espera->start();
}

void EditorDocumento::buscarAhora()
{
    _espera->stop();
    _fuente->buscar(_buscador->text().trimmed());
}

QCoro::Task<> EditorDocumento::onSubmitBusqueda()
{
    const QString codigo = _buscador->text().trimmed();
    const std::optional<qint64> idNegocio = _state.read<AuthNotifier>().idNegocio();
    if (codigo.isEmpty() || !idNegocio)
        co_return;
    // Enter ends the typing: the wait for the search stops here, and the search goes out only
    // when the code is no product.
    const bool esperaba = _espera->isActive();
    _espera->stop();
    const quint64 entrada = _entrada;
    QPointer self(this);
    const auto encontrado = co_await CatalogoService::buscarPorCodigoBarras(*idNegocio, codigo);
    if (!self)
        co_return;
    if (!encontrado.ok() || !encontrado.valor().is_object()) {
        if (esperaba && entrada == _entrada)
            buscarAhora();
        co_return;
    }
    // The barcode match of a search added this very entry already.
    if (_entradaConsumida == entrada)
        co_return;
    _espera->stop();
    Json producto = encontrado.valor();
    producto["tipo_item"] = "producto";
    if (_o.escaneoSumaUnidad) {
        _entradaConsumida = entrada;
        agregarPorLector(producto);
        co_return;
    }
    _entradaConsumida = entrada;
    _buscador->setText(QString());
    _fuente->buscar(QString());
    co_await mostrarEditorProducto(producto, std::nullopt);
}

void EditorDocumento::revisarCoincidencia()
{
    if (!_o.escaneoSumaUnidad)
        return;
    const auto coincidencia = _fuente->coincidenciaBarras();
    if (!coincidencia || _fuente->busquedaActual() != _buscador->text().trimmed())
        return;
    if (_entradaConsumida == _entrada) {
        // The Enter lookup added this entry already.
        _fuente->consumirCoincidencia();
        return;
    }
    _entradaConsumida = _entrada;
    agregarPorLector(*coincidencia);
}

void EditorDocumento::agregarPorLector(const Json &producto)
{
    Json copia = producto;
    copia["tipo_item"] = "producto";
    const double cantidad = escaneo::sumarUnidadEscaneada(_carrito, copia);
    marcarCambio();
    redibujarCarrito();
    _espera->stop();
    _buscador->setText(QString());
    _fuente->buscar(QString());
    _fuente->consumirCoincidencia();
    OrvaneToast::success(this, json::str(copia, "nombre") + u" · "_s + cantidad::formatearCantidad(cantidad)
                                   + _o.sufijoEscaneo);
}

QCoro::Task<> EditorDocumento::abrirModalNuevoProducto()
{
    QPointer self(this);
    alta_producto::abrir(
        this, _state,
        [self](const Json &guardado) {
            if (!self)
                return;
            const QString nombre = json::str(guardado, "nombre");
            if (self->_o.escaneoSumaUnidad) {
                self->_espera->stop();
                self->_buscador->setText(nombre);
            }
            QCoro::connect(self->_fuente->trasRegistrarProducto(nombre), self.data(), [self] {
                if (self)
                    OrvaneToast::success(self, u"Producto registrado"_s);
            });
        });
    co_return;
}
