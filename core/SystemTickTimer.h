#pragma once

#include <QObject>

#include <chrono>

// The system's own timer where it has one finer than Qt's: one wait to the nanosecond, then
// Timeout. The tick timer's part that differs by system, a file per system.
class TSystemTickTimer : public QObject
{
    Q_OBJECT

public:
    // Null where the system has no finer timer than Qt's, or refuses one.
    static TSystemTickTimer *Create(QObject *Parent);

    // Wait is positive.
    virtual void Start(std::chrono::nanoseconds Wait) = 0;
    // A wait that ran out but is not yet told is forgotten too.
    virtual void Stop() = 0;

signals:
    void Timeout();

protected:
    using QObject::QObject;
};
