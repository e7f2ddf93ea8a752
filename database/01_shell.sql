-- Application shell: users, the school record and the batch counter the login makes sure of.

-- Users. senha holds "pbkdf2$<iterations>$<salt>$<hash>" (base64), never the password itself.
-- No user is delivered: the first one is registered at the login with the registration code.
Create Table Usuarios (Nome varchar(10), senha varchar(100));
Create Index Usuarios on Usuarios(Nome, senha);

-- The school's one record.
Create Table Empresa (Nome varchar(60), Propr varchar(30), CGC varchar(18), endereco varchar(40), Numero varchar(4), Bairro varchar(25), Cidade varchar(32), Estado varchar(2), CEP varchar(10), DDD varchar(2), Telefone varchar(10), celular varchar(10), Email varchar(40));
Insert Into Empresa (Nome, Propr, CGC, endereco, Numero, Bairro, Cidade, Estado, CEP, DDD, Telefone, celular, Email) Values ('Nome do Colégio', '', '', '', '', '', '', '', '', '', '', '', '');

-- The last grade batch number handed out; its one row ships with the database.
Create Table UltLote (Lote long);
Insert Into UltLote (Lote) Values (0);
