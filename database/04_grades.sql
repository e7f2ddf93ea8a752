-- Grades: bimester grades, final grades, the register of posted batches and the typing work table.
-- Batch numbers are 32-bit; one grade per key and one register row per batch number and per
-- class, subject, bimester and year, even with several running copies posting.

Create Table Notas (Rm smallint, Disciplina byte, notBimestre smallint, notAnoLetivo smallint, notNota single, notFalta smallint, Aulas byte, Lote long);
Create Unique Index Disciplina on Notas(Rm, Disciplina, notBimestre, notAnoLetivo);
Create Table NotasFinais (Rm smallint, Disciplina byte, notAnoLetivo smallint, notNota single, notFalta smallint, Aulas byte, Lote long, Situacao varchar(15));
Create Unique Index Disciplina on NotasFinais(Rm, Disciplina, notAnoLetivo);
Create Table ControleLote (Lote long, Turma smallint, Disciplina smallint, Bimestre varchar(1), Ano smallint);
Create Unique Index Lote on ControleLote(Lote);
Create Unique Index Combinacao on ControleLote(Turma, Disciplina, Bimestre, Ano);

-- The rows of the batch being typed, one set per running copy (Copia), so copies sharing the file
-- never see or empty each other's rows.
Create Table digitacao (Rm smallint, Nome varchar(46), Numero byte, Num varchar(2), Media single, Faltas smallint, Copia varchar(80));
Create Index ordem on digitacao(Numero, Rm);
Create Index Copia on digitacao(Copia);

-- A batch number handed out stays taken by its running copy until that copy opens another batch
-- or ends, so two copies never take one number.
Create Table LoteReservado (Lote long, Copia varchar(80));
Create Unique Index Lote on LoteReservado(Lote);

-- Cancelling, maintenance and the batch query read only a batch's rows.
Create Index Lote on Notas(Lote);
Create Index Lote on NotasFinais(Lote);

-- A year's grades, alone or of some students, read through an index: the cost follows the year's
-- rows, not the years the file holds. Within a student and year the rows come in subject order,
-- as through Disciplina.
Create Index AnoLetivo on Notas(Rm, notAnoLetivo, Disciplina, notBimestre);
Create Index AnoLetivo on NotasFinais(notAnoLetivo, Rm, Disciplina);
