/*
 * Shows the fields for choosing a department, a municipality and a date, empty and filled in, and
 * opens one of them on request. `ubicacionPage` starts a demo service and a sign-in that goes on
 * in the background while the fields are built, so the page appears without waiting for it.
 * `abrirUbicacion` is called later with the window that holds the page and finds the fields by the
 * object names given here, so those names have to stay the same in both functions.
 */
#include "gallery_ubicacion.h"

#include "core/api_config.h"
#include "kit/app_date_field.h"
#include "kit/form_fields.h"
#include "kit/orvane_label.h"
#include "kit/search_dropdown.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/theme_controller.h"
#include "kit/ubicacion_fields.h"
#include "session/auth_service.h"
#include "support/demo_business.h"
#include "support/stand_in_service.h"
#include "support/test_platform.h"
#include "tax/municipio_search_field.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

class Pagina : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).bg); }
};

// The demo business served in-process, with its administrator signed in so that the
// municipality search is answered as in the running program.
struct Demo {
    // Declared before the service, so it is built first and destroyed last.
    TestPlatform platform;
    StandInService service;
};

// Uses no widget and nothing of `Demo`, so it needs no check that the page is still there after
// the wait.
QCoro::Task<> iniciarSesionDemo()
{
    const Resultado<Json> r = co_await AuthService::login(u"demo"_s, u"demo1234"_s);
    if (!r)
        qWarning("gallery: the demo sign-in failed");
}

// Ties the demo to `owner`, whose destruction deletes it; the returned pointer must not be
// deleted. On failure the address is left unset and no sign-in is tried, but the page is still
// built.
Demo *iniciarDemo(QObject *owner)
{
    auto *demo = new Demo;
    QObject::connect(owner, &QObject::destroyed, [demo] { delete demo; });
    QString error;
    if (!DemoBusiness::install(demo->service, DemoBusiness::dataDir(), &error) || !demo->service.start()) {
        qWarning("gallery: demo stand-in: %s", qPrintable(error));
        return demo;
    }
    // Has to come before the sign-in, which would otherwise go to another address.
    ApiConfig::setBaseUrlForTesting(demo->service.baseUrl());
    QCoro::connect(iniciarSesionDemo(), owner, [] {});
    return demo;
}

QVBoxLayout *columna(QBoxLayout *outer)
{
    auto *c = new QVBoxLayout;
    c->setSpacing(14);
    outer->addLayout(c, 1);
    return c;
}

} // namespace

QWidget *ubicacionPage()
{
    auto *page = new Pagina;
    iniciarDemo(page);
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(28, 24, 28, 24);
    outer->setSpacing(36);

    QVBoxLayout *izq = columna(outer);
    izq->addWidget(new OrvaneLabel(u"DEPARTAMENTO Y MUNICIPIO"_s, AppType::label()));
    // Created before the department field because that field's callback captures it. The layout
    // below still puts the department first.
    auto *municipio = new MunicipioDropdown(std::nullopt, std::nullopt, {});
    municipio->setObjectName(u"municipio"_s);
    auto *departamento = new DepartamentoDropdown(std::nullopt, [municipio](const QString &d) {
        municipio->setDepartamento(d);
        // Clears the choice, since a municipality of the previous department would not belong to
        // the new one.
        municipio->setMunicipio(std::nullopt);
    });
    departamento->setObjectName(u"departamento"_s);
    auto *fila = new QHBoxLayout;
    fila->setSpacing(12);
    fila->addWidget(departamento, 1, Qt::AlignTop);
    fila->addWidget(municipio, 1, Qt::AlignTop);
    izq->addLayout(fila);
    auto *sinDepto = new MunicipioDropdown(std::nullopt, std::nullopt, {}, u"MUNICIPIO (SIN DEPARTAMENTO)"_s);
    izq->addWidget(sinDepto);
    auto *elegido = new MunicipioDropdown(u"Valle del Cauca"_s, u"Cali"_s, {});
    izq->addWidget(elegido);
    izq->addSpacing(8);
    izq->addWidget(new OrvaneLabel(u"BÚSQUEDA DE MUNICIPIO"_s, AppType::label()));
    auto *elegida = new OrvaneLabel(u"Sin elegir"_s, AppType::bodyMuted());
    auto *busqueda = new MunicipioSearchField([elegida](const Json &item) {
        elegida->setText(u"Elegido: "_s + json::str(item, "municipio") + u" · DANE "_s + json::str(item, "codigo"));
    });
    busqueda->setObjectName(u"busqueda"_s);
    izq->addWidget(busqueda);
    izq->addWidget(elegida);
    izq->addStretch(1);

    QVBoxLayout *der = columna(outer);
    der->addWidget(new OrvaneLabel(u"FECHA ESCRITA"_s, AppType::label()));
    auto *fecha = new app_date_field::AppDateField(u"FECHA DE VENCIMIENTO"_s, [](std::optional<QDate>) {});
    fecha->setObjectName(u"fecha"_s);
    // Nine days before today, so the field holds a past date whatever day the gallery is run; the
    // date shown changes from day to day.
    fecha->setValue(QDate::currentDate().addDays(-9));
    der->addWidget(fecha);
    der->addWidget(new app_date_field::AppDateField(u"DESDE"_s, [](std::optional<QDate>) {}));
    der->addSpacing(8);
    der->addWidget(new OrvaneLabel(u"FECHA ELEGIDA"_s, AppType::label()));
    der->addWidget(
        app_date_field::AppDateField::picker(u"FECHA NACIMIENTO"_s, QDate(1988, 6, 14), [](const QDate &) {}));
    der->addStretch(1);
    return page;
}

// Expects the page from `ubicacionPage` to be somewhere under `root`. A value of `que` that
// matches none of the four names does nothing.
void abrirUbicacion(QWidget *root, const QString &que)
{
    if (que == u"departamento"_s || que == u"municipio"_s) {
        auto *depto = root->findChild<DepartamentoDropdown *>(u"departamento"_s);
        if (que == u"municipio"_s) {
            auto *m = root->findChild<MunicipioDropdown *>(u"municipio"_s);
            // Sets the department on both fields, so that the municipality menu opens with a
            // department chosen and the field beside it agrees.
            m->setDepartamento(u"Santander"_s);
            depto->setDepartamento(u"Santander"_s);
            m->openMenu();
        } else {
            depto->openMenu();
        }
    } else if (que == u"busqueda"_s) {
        auto *b = root->findChild<MunicipioSearchField *>(u"busqueda"_s);
        b->campo()->lineEdit()->setFocus();
        // Typed after the demo sign-in has had its moment.
        QTimer::singleShot(600, b, [b] { b->campo()->lineEdit()->insert(u"cal"_s); });
    } else if (que == u"calendario"_s) {
        root->findChild<app_date_field::AppDateField *>(u"fecha"_s)->abrirCalendario();
    }
}
