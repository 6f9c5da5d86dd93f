#pragma once
// A document of a list turned into a sale (a quote converted, a service order invoiced): the
// server previews its totals, the charge dialog opens with the list's e-invoicing flags, and the
// charge goes through the selling gates; a sale, or a sale made before, reads the page again.
#include "app_export.h"

#include "commerce/compuerta_venta.h"
#include "commerce/documento_comercial.h"
#include "commerce/documento_service.h"
#include "commerce/modal_cobro.h"

#include <qcoro/qcorotask.h>

class ListaTipadaBase;

struct ORVANE_APP_EXPORT VentaDeDocumento {
    RutaDocumento ruta;
    QString accion;          // "convertir", "facturar": POST base/id/accion
    OpcionesCobro cobro;     // title, subtitle, texts; the e-invoicing flags come from the list
    TextosCompuertaVenta textos;
    QString textoVendida;    // "Cotización convertida"
    QString textoRechazo;    // "No se pudo convertir la cotización"
};

// Nothing for a document without an integer id.
ORVANE_APP_EXPORT QCoro::Task<> venderDocumento(ListaTipadaBase *lista, DocumentoComercial documento,
                                                VentaDeDocumento venta);
