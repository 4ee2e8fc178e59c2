#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The system's standard error box, shown for an error that escapes an event handler.

using TErrorBoxHook = std::function<void(const QString &Message)>;

void ShowErrorBox(QWidget *Parent, const QString &Message);

// Runs Handler; what an error escaping it says, or nothing when it ran through.
std::optional<QString> RunHandlerCatchingError(const std::function<void()> &Handler);

// Runs Handler; an error escaping it is shown in the error box. Returns false then.
bool RunHandlerReportingErrors(QWidget *Parent, const std::function<void()> &Handler);

// Runs Handler; an error escaping it goes to stderr, for when no box may hold things up (the
// session is ending). Returns false then.
bool RunHandlerLoggingErrors(const std::function<void()> &Handler);

// Replaces the box, so that tests can see what would have been shown without a modal loop.
// An empty hook puts the box back.
void SetErrorBoxHook(TErrorBoxHook Hook);

// The box itself, with the program's name as its title, owned by Parent's window: each system's
// own, in a file per system that CMake picks.
void ShowSystemErrorBox(QWidget *Parent, const QString &Message);
