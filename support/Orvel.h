#pragma once

#include <QChar>
#include <QString>

class QWidget;

// Orvel: the small routines Palmora shares with its sibling programs: shell folders, the
// program's data folder, a file test that never makes the system ask for a disk, and the
// placement of a window on the monitors.

enum TSpecialFolder
{
    sfPersonal,
    sfAppData,
    sfLocalAppData,
    sfCommonAppData,
    sfMyPictures,
    sfCommonDocuments
};

// Absolute, ends in "/"; empty until PrepareDataFolder has run.
extern QString DataFolder;
extern QString CommonDataFolder;

void GetSpecialFolder(TSpecialFolder Kind, QString &Path);
bool PrepareDataFolder(const QString &Name, bool AllUsers);

bool DriveIsReady(QChar Ch);
bool PathDriveIsReady(const QString &Path);
bool SafeFileExists(const QString &Path);

// Screen pixels, in the coordinates Qt lays windows out in; right and bottom are exclusive.
struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// A window's outer frame as left, top, width and height.
struct TWindowBounds
{
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

enum TTaskbarEdge : int
{
    teUndefined = -1,
    teTop = 0,
    teBottom = 1,
    teLeft = 2,
    teRight = 3
};

// Fixed underlying type: a kind outside the list is a valid value that places nothing.
enum TPlaceKind : int
{
    pkFullHeight,
    pkFullWidth,
    pkTop,
    pkBottom,
    pkLeft,
    pkRight,
    pkTopLeft,
    pkTopRight,
    pkBottomLeft,
    pkBottomRight,
    pkCenter,
    pkTopHalf,
    pkBottomHalf,
    pkLeftHalf,
    pkRightHalf
};

// The taskbar as the strip between a monitor's whole area and its work area: the edge it sits
// on and, through Taskbar, its rectangle. The thickest strip wins where there are several;
// none gives teUndefined and an empty rectangle.
TTaskbarEdge FindTaskbar(const TRect &Monitor, const TRect &WorkArea, TRect &Taskbar);

// Where PlaceWindow puts a window with Bounds for Kind, given the primary monitor's top-left
// corner Origin, its work area and its taskbar. The placements measure from the primary
// monitor's corner, which on Windows is always the origin of the screen coordinates; other
// systems may put it anywhere.
TWindowBounds ComputePlacement(int OriginLeft, int OriginTop, const TRect &WorkArea,
                               const TRect &Taskbar, TTaskbarEdge Edge, const TWindowBounds &Bounds,
                               TPlaceKind Kind);

// The window routines. A window is a top-level QWidget; its rectangle and bounds are its outer
// frame, as the window system reports it.

// False when there is no window or it is minimised: a minimised window has no usable bounds.
bool ReadWindowRect(const QWidget *Wnd, TRect &Rect);
// The outputs are left untouched when ReadWindowRect fails.
bool GetWindowBounds(const QWidget *Wnd, int &Left, int &Top, int &Width, int &Height);
TTaskbarEdge GetTaskbarEdge(TRect &Rect);
// True when none of the corners (the right and bottom ones exclusive) and the centre lies on a
// monitor.
bool IsOffAllMonitors(int Left, int Top, int Width, int Height);
void PlaceWindow(QWidget *Wnd, TPlaceKind Kind);
// Centres a window that can't be seen on any monitor on the primary one; a maximised or
// minimised window is left alone.
void EnsureWindowVisible(QWidget *Wnd);

// Moves and sizes the window's outer frame. The frame a window manager adds is known only once
// the window is on the screen; until then the outer size is kept and put right when it is.
void SetWindowBounds(QWidget *Wnd, int Left, int Top, int Width, int Height);
// One value of the outer frame at a time, the others as they are.
void SetWindowLeft(QWidget *Wnd, int Left);
void SetWindowTop(QWidget *Wnd, int Top);
void SetWindowWidth(QWidget *Wnd, int Width);
void SetWindowHeight(QWidget *Wnd, int Height);
