#pragma once
// A long answer repeats the same texts over and over (a zone, a state, a dish, the time a batch
// was sent): the records read from it keep one copy of each, shared, instead of thousands.
#include <QtCore/QSet>
#include <QtCore/QString>

class TextosRepetidos {
public:
    // `texto`, or the equal text seen before.
    QString uno(const QString &texto) { return *_vistos.insert(texto); }

private:
    QSet<QString> _vistos;
};
