-- Student debits (Debitos): one row per debit, read in the order the rows were entered; a
-- student's debits are told apart by Rm, unpaid ones by Pago false. Amounts in exact cents.
Create Table Debitos (Rm smallint, DtLancto datetime, Historico varchar(30), Vcto datetime, Valor currency, Pago bit, VrPago currency, DtPagto datetime);
Create Index Rm on Debitos(Rm);
