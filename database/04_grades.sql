-- Grades: bimester grades, final grades and the register of posted batches.

Create Table Notas (Rm smallint, Disciplina byte, notBimestre smallint, notAnoLetivo smallint, notNota single, notFalta smallint, Aulas byte, Lote smallint);
Create Index Disciplina on Notas(Rm, Disciplina, notBimestre, notAnoLetivo);
Create Table NotasFinais (Rm smallint, Disciplina byte, notAnoLetivo smallint, notNota single, notFalta smallint, Aulas byte, Lote smallint, Situacao varchar(15));
Create Index Disciplina on NotasFinais(Rm, Disciplina, notAnoLetivo);
Create Table ControleLote (Lote smallint, Turma smallint, Disciplina smallint, Bimestre varchar(1), Ano smallint);
