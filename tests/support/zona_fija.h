#pragma once
// The process's time zone held at one zone while this lives, and given back as it was after, so
// that a date-time written with a zone lands on a known local time whatever the machine's zone.
//
//   void initTestCase() { _zona.emplace(); }      // std::optional<ZonaFija> _zona;
//   void cleanupTestCase() { _zona.reset(); }
#include <QtCore/QByteArray>

#include <ctime>

class ZonaFija {
public:
    // Bogotá by default: five hours behind UTC, without daylight saving.
    explicit ZonaFija(const char *zona = "America/Bogota")
        : _antes(qgetenv("TZ"))
    {
        qputenv("TZ", zona);
        tzset();
    }
    ~ZonaFija()
    {
        if (_antes.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", _antes);
        tzset();
    }
    ZonaFija(const ZonaFija &) = delete;
    ZonaFija &operator=(const ZonaFija &) = delete;

private:
    QByteArray _antes;
};
