#pragma once
// The printed professions and neighbourhoods listings, alphabetical, with codes and a final
// count. The main window runs them by name ("ListaProfissoes", "ListaBairros") from its
// "Relatórios" menu; their progress marks go to panel 2 of its status bar.

// mnuRelProf_Click
void ListaProfissoes();
// mnuRelBairros_Click
void ListaBairros();
// The column heads of each listing, at row 26 in the current font.
void CabecProf();
void Cabecdet();
