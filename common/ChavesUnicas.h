#pragma once
// What each unique key of the school's tables tells apart, for the message of a write refused
// because it would repeat one ("Nada foi gravado: já existe um aluno com este RM.").

namespace ChavesUnicas {

// Names the keys to the database layer; once is enough, more changes nothing. AbreBanco does it
// before the program's first handle on the database.
void nomeia();

}  // namespace ChavesUnicas
