-- Year turnover: the plan of each school year's class moves, built class by class, corrected one
-- student at a time and applied once to the student register.
-- Nome holds the first name (25), a blank and the surname (20).

Create Table RemGeral (Rm smallint, Nome varchar(46), Origem smallint, Destino smallint, NumOrdem byte, Ano smallint, Aplicado bit);
Create Index TurmaOrg on RemGeral(Destino, NumOrdem);
Create Index RemGeralAno on RemGeral(Ano, Origem);
-- Storing a class asks whether its year was applied: answered from the index, not the year's rows.
Create Index Aplicado on RemGeral(Ano, Aplicado);

-- The rows of the per-class student list being printed, per running copy (Copia).
Create Table RelTurmas (Numero varchar(2), Rm varchar(5), Turma varchar(40), Copia varchar(80));
Create Index RelTurmas on RelTurmas(Turma, Numero);
