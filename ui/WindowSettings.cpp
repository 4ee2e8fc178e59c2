#include "ui/WindowSettings.h"

#include "core/FileTooLargeError.h"
#include "core/MemIniFile.h"
#include "ui/OrvelWindow.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <optional>

namespace {

const QString TopKey = QStringLiteral("Top");
const QString LeftKey = QStringLiteral("Left");
const QString HeightKey = QStringLiteral("Height");
const QString WidthKey = QStringLiteral("Width");
// The maximised state is written as "MAX" and looked up as "Max", as every Palmora.ini in use
// has it: INI keys match whatever their case, so both find the one line, and a file is still
// written byte for byte as before.
const QString MaxWrittenKey = QStringLiteral("MAX");
const QString MaxReadKey = QStringLiteral("Max");

// Values no real window has are brought into range before the window system sees them. A
// position beyond this is off every monitor anyway, and the visibility check centres the
// window; within it, position plus size can't overflow.
constexpr int FarthestPosition = QWIDGETSIZE_MAX;

// The box around all monitors, in screen pixels: no window the user made is larger than that,
// and one far larger would need more memory to draw than the machine has.
QSize DesktopExtent()
{
    QRect Desktop;
    for (const QScreen *Screen : QGuiApplication::screens()) {
        const QRect Geometry = Screen->geometry();
        Desktop =
            Desktop.united(QRect(Geometry.topLeft(), Geometry.size() * Screen->devicePixelRatio()));
    }
    return Desktop.isEmpty() ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : Desktop.size();
}

std::optional<int> ReadValue(const TMemIniFile &Ini, const QString &Key)
{
    return ParseInteger(Ini.ReadString(WindowSection, Key, QString()));
}

} // namespace

void RestoreWindowSettings(QWidget *Form, const QString &Path, bool PositionKnown)
{
    bool Maximize = false;
    {
        const TMemIniFile Ini(Path);
        const QSize Extent = DesktopExtent();
        // A value that is missing or not a number keeps the window's own, so nothing is set
        // for it: a window never placed stays the window system's to place, and a coordinate
        // whose partner is missing waits for the window system's placement to keep that
        // partner. A window given no size at all is the design's, fitted to its screen.
        const auto Read = [&Ini](const QString &Key, int Least, int Most) -> std::optional<int> {
            if (const std::optional<int> Value = ReadValue(Ini, Key))
                return qBound(Least, *Value, Most);
            return std::nullopt;
        };
        TWindowBounds Bounds;
        if (PositionKnown) {
            Bounds.Top = Read(TopKey, -FarthestPosition, FarthestPosition);
            Bounds.Left = Read(LeftKey, -FarthestPosition, FarthestPosition);
        }
        Bounds.Height = Read(HeightKey, 1, Extent.height());
        Bounds.Width = Read(WidthKey, 1, Extent.width());
        SetWindowBounds(Form, Bounds);
        if (!Bounds.HasSize())
            FitWindowToScreen(Form);
        Maximize = Ini.ReadBool(WindowSection, MaxReadKey, false);
    }
    if (Maximize) {
        // The normal bounds must be on a monitor too: the window returns to them when the user
        // restores it.
        EnsureWindowVisible(Form);
        Form->setWindowState(Form->windowState() | Qt::WindowMaximized);
    }
    EnsureWindowVisible(Form);
}

void SaveWindowSettings(const QWidget *Form, const QString &Path, bool PositionKnown)
{
    std::optional<TMemIniFile> Ini;
    try {
        Ini.emplace(Path);
    } catch (const TFileTooLargeError &Error) {
        // Not a settings file any more, and not ours to destroy; it must not keep the window
        // open either. Its size was reported when the window opened.
        qWarning().noquote() << Error.Message();
        return;
    }
    int Left, Top, Width, Height;
    const Qt::WindowStates State = Form->windowState();
    const bool Normal =
        !(State & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    // Minimised from the maximised state, Qt keeps the maximised flag under the minimised one.
    const bool Maximized = (State & Qt::WindowMaximized) && !(State & Qt::WindowMinimized);
    if (Normal && GetWindowBounds(Form, Left, Top, Width, Height)) {
        if (PositionKnown) {
            Ini->WriteInteger(WindowSection, TopKey, Top);
            Ini->WriteInteger(WindowSection, LeftKey, Left);
        }
        Ini->WriteInteger(WindowSection, HeightKey, Height);
        Ini->WriteInteger(WindowSection, WidthKey, Width);
    }
    Ini->WriteBool(WindowSection, MaxWrittenKey, Maximized);
    Ini->UpdateFile();
}
