/*
 * Walks the child tree of a root widget to pick out widgets by text, object name or state, then
 * drives them with synthetic input and reads back what changed. Where something appears later, the
 * wait polls a condition while events run, so each poll looks it up afresh. Steps that delete or
 * rebuild widgets leave work queued, and asentar() runs it before the next lookup. The checks in
 * the void helpers return from the helper itself, not from the test that called it.
 */
#include "support/buscar.h"

#include "kit/orvane_label.h"
#include "kit/texto_parrafo.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>

namespace {

// A button outside any dialog passes, since AppModal::of gives null for it. One in a closing
// dialog is skipped even when soloVisibles is false, so a label repeated in a fading dialog does
// not hide the live one.
AppButton *botonConEtiqueta(QWidget *raiz, const QString &etiqueta, bool soloVisibles)
{
    if (!raiz)
        return nullptr;
    const auto botones = raiz->findChildren<AppButton *>();
    for (AppButton *b : botones)
        if (b->label() == etiqueta && (!soloVisibles || b->isVisible()))
            if (AppModal *m = AppModal::of(b); !m || !m->isClosing())
                return b;
    return nullptr;
}

} // namespace

void asentar()
{
    QCoreApplication::processEvents();
    // processEvents() leaves out deferred deletions when called outside a running event loop, so
    // they are sent by hand. The second processEvents() then runs whatever those deletions posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

AppButton *boton(QWidget *raiz, const QString &etiqueta)
{
    return botonConEtiqueta(raiz, etiqueta, true);
}

AppButton *botonAsentado(QWidget *raiz, const QString &etiqueta)
{
    asentar();
    return botonConEtiqueta(raiz, etiqueta, true);
}

AppButton *botonAunOculto(QWidget *raiz, const QString &etiqueta)
{
    return botonConEtiqueta(raiz, etiqueta, false);
}

AppTextField *campoConEtiqueta(QWidget *raiz, const QString &etiqueta)
{
    if (!raiz)
        return nullptr;
    const auto campos = raiz->findChildren<AppTextField *>();
    for (AppTextField *f : campos) {
        // The label is a child widget of the field, so the match is made on the child's whole text
        // and the enclosing field is returned.
        const auto etiquetas = f->findChildren<OrvaneLabel *>();
        for (OrvaneLabel *l : etiquetas)
            if (l->text() == etiqueta)
                return f;
    }
    return nullptr;
}

QString textoDe(QWidget *raiz, const QString &nombre)
{
    // A shown label wins over a paragraph of the same name, even when the label's text is empty.
    if (const OrvaneLabel *l = hijoVisible<OrvaneLabel>(raiz, nombre))
        return l->text();
    const TextoParrafo *p = hijoVisible<TextoParrafo>(raiz, nombre);
    return p ? p->texto() : QString();
}

bool enVista(QWidget *w)
{
    if (!w || !w->isVisible())
        return false;
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p)) {
            const QRect visto = area->viewport()->rect();
            // The widget's rectangle is moved into the viewport's coordinates, which already
            // include the scroll offset. In a viewport 400 high, a widget at y 380 and 40 high
            // ends at 420, so it is not in view; one scrolled off the top has a negative y. With
            // nested areas it must fit in each viewport.
            const QRect sitio(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
            if (!visto.contains(sitio))
                return false;
        }
    return true;
}

QStringList textosDe(QWidget *raiz)
{
    QStringList out;
    for (QLabel *l : raiz->findChildren<QLabel *>())
        out.append(l->text());
    for (QLineEdit *e : raiz->findChildren<QLineEdit *>())
        out.append(e->text());
    for (QWidget *w : raiz->findChildren<QWidget *>())
        if (!w->accessibleName().isEmpty())
            out.append(w->accessibleName());
    return out;
}

AppModal *esperarDialogoCon(QWidget *raiz, const QString &texto, std::source_location donde)
{
    AppModal *encontrado = nullptr;
    waitUntil([&] {
        // Cleared on every poll, so a dialog matched earlier that has since begun to close is not
        // returned. There is no early exit: the last match in child order wins.
        encontrado = nullptr;
        if (raiz)
            for (AppModal *m : raiz->findChildren<AppModal *>())
                if (!m->isClosing() && textosDe(m).join(u'\n').contains(texto))
                    encontrado = m;
        return encontrado != nullptr;
    }, "the dialog does not open", 5000, donde);
    return encontrado;
}

void pulsarAccionDeFila(tabla::TablaLista *tabla, int fila, const QString &id, std::source_location donde)
{
    QVERIFY2(tabla, "no table");
    if (!waitUntil([&] { return tabla->areaFilas()->rect().contains(tabla->rectAccion(fila, id)); },
                   "the row action is not drawn", 5000, donde))
        return;
    // The rectangle is asked for again, because the rows may have moved since the wait. It is in
    // areaFilas() coordinates, the widget that gets the click.
    QTest::mouseClick(tabla->areaFilas(), Qt::LeftButton, {}, tabla->rectAccion(fila, id).center());
}

void elegirEnFiltros(AppFilterGroupsButton *boton, const QString &texto)
{
    QVERIFY2(boton, "no filter button");
    AppPopupMenu *menu = boton->openGroupsMenu();
    QVERIFY2(menu, "the filter button opened no menu");
    for (int i = 0; i < menu->entries().size(); ++i)
        if (menu->entries()[i].text == texto) {
            menu->choose(i);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no filter entry reads ") + texto));
}

AppModal *modalAbierto(QWidget *raiz)
{
    for (AppModal *m : raiz ? raiz->findChildren<AppModal *>() : QList<AppModal *>())
        if (!m->isClosing())
            return m;
    return nullptr;
}

// Keeps overwriting the result, so the last match in child order is returned, where modalAbierto
// stops at the first and also takes dialogs not yet visible.
AppModal *dialogoArriba(QWidget *raiz)
{
    AppModal *arriba = nullptr;
    for (AppModal *m : raiz ? raiz->findChildren<AppModal *>() : QList<AppModal *>())
        if (m->isVisible() && !m->isClosing())
            arriba = m;
    return arriba;
}

void pulsar(QWidget *w)
{
    QVERIFY2(w, "nothing to click");
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

void pulsarListo(QWidget *w)
{
    QVERIFY2(w, "nothing to click");
    // The null check has to come first, since the condition reads w. With no height, the centre
    // used by the click would not be a point inside the widget.
    waitUntil([w] { return w->height() > 0; }, "not laid out");
    pulsar(w);
    asentar();
}

void escribir(AppTextField *campo, const QString &texto)
{
    QVERIFY2(campo, "no field to type into");
    QLineEdit *le = campo->lineEdit();
    le->setFocus();
    // Select all and Backspace empties the field through a key event, so the old text goes the way
    // a user would remove it.
    le->selectAll();
    QTest::keyClick(le, Qt::Key_Backspace);
    for (const QChar ch : texto) {
        // The character travels as the event's text with an unknown key, so accents and symbols
        // need no key code. "12,5" makes four edits.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(le, &press);
    }
}

void elegir(AppDropdownField *campo, int indice)
{
    QVERIFY2(campo, "no dropdown to choose in");
    campo->openMenu();
    // The menu is looked up by its field only after openMenu(), as that call's result is not used
    // here.
    AppPopupMenu *menu = AppPopupMenu::current(campo);
    QVERIFY2(menu, "the dropdown opened no menu");
    menu->choose(indice);
}

void elegir(AppDropdownField *campo, const QString &texto)
{
    QVERIFY2(campo, "no dropdown to choose in");
    campo->openMenu();
    AppPopupMenu *menu = AppPopupMenu::current(campo);
    QVERIFY2(menu, "the dropdown opened no menu");
    for (int i = 0; i < menu->entries().size(); ++i)
        if (menu->entries()[i].text == texto) {
            menu->choose(i);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no entry reads ") + texto));
}

QStringList mensajesToast()
{
    QStringList out;
    for (const ToastEntry &t : OrvaneToast::items())
        out.append(t.message);
    return out;
}

QString ultimoToast()
{
    const auto items = OrvaneToast::items();
    return items.isEmpty() ? QString() : items.last().message;
}

bool ultimoToastEsError()
{
    const auto items = OrvaneToast::items();
    return !items.isEmpty() && items.last().variant == OrvaneToastVariant::error;
}

bool esperarToast(const QString &mensaje, int timeoutMs, std::source_location donde)
{
    // The whole message must match: waiting for "Producto" is not met by "Producto guardado".
    if (QTest::qWaitFor([&] { return mensajesToast().contains(mensaje); }, tiempoDeEspera(timeoutMs)))
        return true;
    const QString visto = mensajesToast().join(QStringLiteral(" | "));
    // qFail is called directly because the QFAIL macro returns without a value and would report
    // this line, not the caller's.
    QTest::qFail(qPrintable(QStringLiteral("no toast read \"%1\"; shown: %2").arg(mensaje, visto)), donde.file_name(),
                 int(donde.line()));
    return false;
}

void soltarToasts()
{
    // A toast may still be on its way in (the signed-in root greets after its first frame): each
    // round clicks away what is there and waits for the next one a while.
    const auto clicarTodos = [] {
        for (const ToastEntry &e : OrvaneToast::items())
            if (QWidget *card = OrvaneToast::cardFor(e.id))
                QTest::mouseClick(card, Qt::LeftButton);
    };
    // At most 50 rounds of up to 100 ms, about five seconds of waiting. The wait's result is
    // dropped because the loop condition checks the list again.
    for (int i = 0; i < 50 && !OrvaneToast::items().isEmpty(); ++i) {
        clicarTodos();
        (void)QTest::qWaitFor([] { return OrvaneToast::items().isEmpty(); }, 100);
    }
    QVERIFY2(OrvaneToast::items().isEmpty(), qPrintable(mensajesToast().join(QStringLiteral(" | "))));
}
