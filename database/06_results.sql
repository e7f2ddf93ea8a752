-- Class results: the school-year outcome of each student, rebuilt by the year closing and
-- corrected one row at a time by the outcome editor.
-- The closing writes one row per student and year, hence the unique key on (Rm, Ano).

Create Table Situacao (Rm smallint, Ano smallint, Situacao varchar(20), Motivo varchar(20));
Create Unique Index Situacao on Situacao(Rm, Ano);

-- The year closing reads the final grades in student order.
Create Index SituacaoFinal on NotasFinais(Rm);
