-- Reference registers: classes, subjects, neighbourhoods, professions, holidays, teachers.

-- Classes, subjects, neighbourhoods, professions, holidays
Create Table tblTurmas (TurCodigo counter, TurNome varchar(20), TurPeriodo varchar(10), UltNum integer);
Create Unique Index Turmas on tblTurmas(TurCodigo);
-- The workload of a class in a subject (by the subject's short name); the register seeks it.
Create Table Carga (CodTur integer, Disciplina varchar(4), Carga integer, Periodo varchar(20));
Create Index Carga on Carga(CodTur, Disciplina);
Create Table tblDisciplinas (discodigo counter, disNomeResumido varchar(4), Sequencia integer, repNota bit, Nome varchar(30), repfalta bit, EFundamental bit, EMedio bit, BaseNacional bit, Diversificada bit);
Create Unique Index Disciplinas on tblDisciplinas(discodigo);
Create Index Sequencia on tblDisciplinas(Sequencia);
Create Table tblBairros (baiCodigo counter, baiNome varchar(20));
Create Index Bairros on tblBairros(baiNome);
-- The alphabetical pick lists and the professions listing read by these; they are never made
-- or dropped while the program runs, so copies listing at once never lose one under them.
Create Index Alfa on tblBairros(baiNome);
Create Table tblProfissoes (proCodigo counter, proDescricao varchar(20));
Create Index Alfa on tblProfissoes(proDescricao);
Create Table Feriados (FerData datetime, FerComemora varchar(20));
Create Index Feriados on Feriados(FerData);

-- Teachers
Create Table tblProfessores (codigo byte, proNome varchar(45), proApelido varchar(15), proDataNascimento datetime, proCPF varchar(14), proRG varchar(15), OrgExp varchar(6), proSexo varchar(1), proEndereco varchar(60), Bairro varchar(50), proCEP varchar(9), Cidade varchar(32), proTelefone varchar(15), proTelefone2 varchar(15), proEmail varchar(50), EstCiv varchar(30), C01 short, C02 short, C03 short, C04 short, C05 short, C06 short, C07 short, C08 short, C09 short, C10 short, C11 short, C12 short, C13 short, C14 short, C15 short, C16 short, C17 short, C18 short, D01 bit, D02 bit, D03 bit, D04 bit, D05 bit, D06 bit, D07 bit, D08 bit, D09 bit, D10 bit, D11 bit, D12 bit, D13 bit, D14 bit, D15 bit, D16 bit, D17 bit, D18 bit, Curso1 bit, Curso2 bit, Curso3 bit, Curso4 bit);
Create Index Codigo on tblProfessores(codigo);
Create Index Nome on tblProfessores(proNome);
Create Index Apelido on tblProfessores(proApelido);
-- the last teacher code given; new teachers take it plus 2
Create Table ControleProf (codigo long);
Insert Into ControleProf (codigo) Values (0);
