-- Report cards: the class run's work table, one row per student and subject with the four
-- bimesters side by side. Each row carries the running copy that built it (Copia), so two copies
-- building cards at once never see or empty each other's rows.

Create Table tblBoletim (notCliente smallint, notDisciplina byte, numOrdem varchar(2), Num varchar(2), Ordena varchar(2), notNota1 single, notNota2 single, notNota3 single, notNota4 single, notfalta1 smallint, notfalta2 smallint, notfalta3 smallint, notfalta4 smallint, Ano long, Bimestre byte, Copia varchar(80));
Create Index Boletim on tblBoletim(notCliente, notDisciplina);
Create Index Ordena on tblBoletim(Ordena, Num);
Create Index Visual on tblBoletim(Ordena, Num);
Create Index Copia on tblBoletim(Copia, Ordena, notCliente);

-- The roll numbers that got cards in the class run, per running copy.
Create Table Indice (Indice varchar(2), Copia varchar(80));
Create Index Indice on Indice(Indice);

-- The single card of the student shown: tblBoletim's fields, per running copy.
Create Table Avulsos (notCliente smallint, notDisciplina byte, numOrdem varchar(2), Num varchar(2), Ordena varchar(2), notNota1 single, notNota2 single, notNota3 single, notNota4 single, notfalta1 smallint, notfalta2 smallint, notfalta3 smallint, notfalta4 smallint, Ano long, Bimestre byte, Copia varchar(80));
Create Index AVULSOS on Avulsos(notCliente, notDisciplina);
Create Index Ordem on Avulsos(Num);
