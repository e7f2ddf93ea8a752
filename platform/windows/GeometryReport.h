#pragma once
// Test seam for the tests that drive the installed program through the X server as a person does
// (tests/scripts/tela.sh): where each control shown stands on the screen, since the windows are
// laid out by the fonts found, and what it shows.
//
// With QV_GEOMETRIA naming a file, each SIGUSR1 the program receives rewrites that file (whole,
// by a rename) with one line per window shown, per control shown in it and per row shown in a
// list, fields separated by tabs:
//
//     kind x y w h vx vy vw vh window name class flags text
//
// kind: "janela", "controle" or "linha"; x y w h: the place on the screen; vx vy vw vh: the part
// of it in view (not cut by the window or a scrolled area; all 0 when none); window: the window's
// name; name: the control's name (a row: its list's); class: the Qt class; flags: "foco" for the
// control with the keyboard focus, "horizontal" or "vertical" for a scroll bar, and for a window
// "x:" and its X window's number, then "ativa" for the active window; text: a box's value, a
// button's or caption's text, a window's title, a row's text.
// Without QV_GEOMETRIA nothing is set up.

namespace qv {

void reportGeometryOnRequest();

}  // namespace qv
