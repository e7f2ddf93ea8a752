-- Class results: the school-year outcome of each student, rebuilt by the year closing and
-- corrected one row at a time by the outcome editor.
-- The closing writes one row per student and year, hence the unique key on (Rm, Ano).

Create Table Situacao (Rm smallint, Ano smallint, Situacao varchar(20), Motivo varchar(20));
Create Unique Index Situacao on Situacao(Rm, Ano);
-- The closing, the minutes and the report cards read one year's outcomes.
Create Index Ano on Situacao(Ano);

-- The year closing reads the final grades in student order.
Create Index SituacaoFinal on NotasFinais(Rm);

-- A class's sums, counts and averages per student and subject, rebuilt at each run.
Create Table Apuracao (Rm smallint, Ano smallint, Disciplina byte, Notas single, Faltas byte, Aulas smallint, Bimestres byte, Media single);
Create Index Apuracao on Apuracao(Rm, Ano, Disciplina);

-- The rows of the bimester and final minutes being printed, per running copy (Copia).
Create Table EmAta (RM integer, Disciplina smallint, Nota real, Falta smallint, NumOrd varchar(2), Lote integer, Bimestre byte, Aulas byte, Copia varchar(80));
Create Index EmAtaCopia on EmAta(Copia);
Create Index RelAta on EmAta(Rm, Disciplina);
Create Table EmAtaFinal (RM integer, Disciplina smallint, Nota real, Falta smallint, NumOrd smallint, Lote integer, Aulas byte, Posicao varchar(20), Motivo varchar(10), Copia varchar(80));
Create Index EmAtaFinalCopia on EmAtaFinal(Copia);
Create Index RelAtaFinal on EmAtaFinal(Rm, Disciplina);
