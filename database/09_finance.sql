-- Student debits (Debitos): one row per debit, read in the order the rows were entered; a
-- student's debits are told apart by Rm, unpaid ones by Pago false. Amounts in exact cents.
Create Table Debitos (Rm smallint, DtLancto datetime, Historico varchar(30), Vcto datetime, Valor currency, Pago bit, VrPago currency, DtPagto datetime);
Create Index Rm on Debitos(Rm);

-- Installment cards: one per student and school year, up to 13 installments, each with its due
-- date, its amount and whether it was paid.
Create Table Mensalidades (RM smallint, NPrest byte, ano smallint, Vcto1 datetime, Vcto2 datetime, Vcto3 datetime, Vcto4 datetime, Vcto5 datetime, Vcto6 datetime, Vcto7 datetime, Vcto8 datetime, Vcto9 datetime, Vcto10 datetime, Vcto11 datetime, Vcto12 datetime, Vcto13 datetime, vr1 currency, vr2 currency, vr3 currency, vr4 currency, vr5 currency, vr6 currency, vr7 currency, Vr8 currency, Vr9 currency, Vr10 currency, Vr11 currency, vr12 currency, Vr13 currency, pg1 bit, pg2 bit, pg3 bit, Pg4 bit, Pg5 bit, Pg6 bit, Pg7 bit, Pg8 bit, Pg9 bit, Pg10 bit, Pg11 bit, Pg12 bit, Pg13 bit);
Create Unique Index Mensalidades on Mensalidades(RM, ano);

-- The one message printed on the bank slips; its window adds the row when there is none.
Create Table Mens (Texto varchar(102));
