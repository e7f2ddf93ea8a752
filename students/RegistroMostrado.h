#pragma once
// Whether the shared student recordset stands on the stored row of the student that the student
// window shows (not on a row being added, nor on a row left there by an earlier reader).
bool RegistroMostrado();
