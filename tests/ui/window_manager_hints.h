// What the windows tell a window manager, read as one reads it, and the close request it sends.
#pragma once

typedef struct _GtkWidget GtkWidget;

// The X window of a realized top-level widget.
unsigned long XWindowOf(GtkWidget* toplevel);

// What a window manager reads from a window's Motif hints: the functions it may offer (the
// MwmFunc bits), or -1 when the window sets no such hints.
enum MwmFunc : long {
    MwmResize = 1 << 1,
    MwmMove = 1 << 2,
    MwmMinimize = 1 << 3,
    MwmMaximize = 1 << 4,
    MwmClose = 1 << 5
};
long MotifWmFunctions(unsigned long xWindow);
// The same for a top-level window of this process on either display system: on X11 its Motif
// hints; Wayland has no such hints, and there what GTK tells the compositor and draws in the title
// bar stands for them.
long WindowManagerFunctions(GtkWidget* toplevel);
// Asks a window to close as a window manager's close box does (WM_DELETE_WINDOW).
void SendCloseRequest(unsigned long xWindow);
