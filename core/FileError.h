#pragma once

#include <QString>

#include <stdexcept>

// A file the system could not open, read or write; the message is ready to show the user.
class TFileError : public std::runtime_error
{
public:
    explicit TFileError(const QString &Message)
        : std::runtime_error(Message.toStdString()), MMessage(Message)
    {}

    const QString &Message() const { return MMessage; }

private:
    QString MMessage;
};
