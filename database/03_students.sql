-- Student register.

-- Students and their side tables (tblCadastro, ControleRm, Estados, tblSaude, RespPed)
Create Table tblCadastro (Rm smallint, Turma varchar(30), numOrdem varchar(2), status varchar(7), DataTransf datetime, Nome varchar(25), SobreNome varchar(20), Data_Nasc datetime, Sexo varchar(1), Estciv varchar(10), Profissao varchar(50), Nacionalid varchar(15), natural varchar(32), UF varchar(20), Certidao varchar(4), FLS varchar(3), Cpf varchar(14), Rg varchar(15), Org_Esped varchar(6), emissao datetime, Rg_Escolar varchar(15), endereco varchar(40), Numero varchar(4), complemento varchar(20), Bairro varchar(50), CEP varchar(10), Cidade varchar(32), Telefone varchar(15), celular varchar(15), Email varchar(35), Pai varchar(30), Rg_pai varchar(15), Cpf_Pai varchar(14), Prof_pai varchar(50), Empr_Pai varchar(30), Secao_Pai varchar(10), Ramal_Pai varchar(4), Fone_Pai varchar(15), Nasc_Pai datetime, Estciv_pai varchar(10), Nacion_pai varchar(15), Mae varchar(30), Rg_Mae varchar(15), Cpf_Mae varchar(14), Prof_Mae varchar(50), Empr_Mae varchar(30), Secao_Mae varchar(10), Ramal_Mae varchar(4), Fone_Mae varchar(15), Nasc_Mae datetime, Estciv_mae varchar(10), Nacion_Mae varchar(15), RespFin varchar(46), Parentesco varchar(30), Rg_fin varchar(15), orgexpFin varchar(6), Cpf_fin varchar(14), EndFin varchar(50), ComplFin varchar(20), BairroFin varchar(50), CidadeFin varchar(32), FoneFin varchar(15), CelularFin varchar(15), Emailfin varchar(40), Mensalidade currency, Vcto varchar(2), emitebol bit, Observ varchar(250));
Create Unique Index RM on tblCadastro(Rm);
Create Index Nome on tblCadastro(Nome);
Create Index SobreNome on tblCadastro(SobreNome);
Create Index Ordem on tblCadastro(Turma, numOrdem);
Create Index Org on tblCadastro(Turma, nome, sobrenome);
-- The class averages walk the students in class-label order.
Create Index Turmas on tblCadastro(Turma);
Create Table ControleRm (UltNum smallint);
Insert Into ControleRm (UltNum) Values (0);
Create Table Estados (Sigla varchar(2), Estado varchar(25));
Create Unique Index Estados on Estados(Sigla);
Insert Into Estados (Sigla, Estado) Values ('AC', 'Acre');
Insert Into Estados (Sigla, Estado) Values ('AL', 'Alagoas');
Insert Into Estados (Sigla, Estado) Values ('AP', 'Amapá');
Insert Into Estados (Sigla, Estado) Values ('AM', 'Amazonas');
Insert Into Estados (Sigla, Estado) Values ('BA', 'Bahia');
Insert Into Estados (Sigla, Estado) Values ('CE', 'Ceará');
Insert Into Estados (Sigla, Estado) Values ('DF', 'Distrito Federal');
Insert Into Estados (Sigla, Estado) Values ('ES', 'Espírito Santo');
Insert Into Estados (Sigla, Estado) Values ('GO', 'Goiás');
Insert Into Estados (Sigla, Estado) Values ('MA', 'Maranhão');
Insert Into Estados (Sigla, Estado) Values ('MT', 'Mato Grosso');
Insert Into Estados (Sigla, Estado) Values ('MS', 'Mato Grosso do Sul');
Insert Into Estados (Sigla, Estado) Values ('MG', 'Minas Gerais');
Insert Into Estados (Sigla, Estado) Values ('PA', 'Pará');
Insert Into Estados (Sigla, Estado) Values ('PB', 'Paraíba');
Insert Into Estados (Sigla, Estado) Values ('PR', 'Paraná');
Insert Into Estados (Sigla, Estado) Values ('PE', 'Pernambuco');
Insert Into Estados (Sigla, Estado) Values ('PI', 'Piauí');
Insert Into Estados (Sigla, Estado) Values ('RJ', 'Rio de Janeiro');
Insert Into Estados (Sigla, Estado) Values ('RN', 'Rio Grande do Norte');
Insert Into Estados (Sigla, Estado) Values ('RS', 'Rio Grande do Sul');
Insert Into Estados (Sigla, Estado) Values ('RO', 'Rondônia');
Insert Into Estados (Sigla, Estado) Values ('RR', 'Roraima');
Insert Into Estados (Sigla, Estado) Values ('SC', 'Santa Catarina');
Insert Into Estados (Sigla, Estado) Values ('SP', 'São Paulo');
Insert Into Estados (Sigla, Estado) Values ('SE', 'Sergipe');
Insert Into Estados (Sigla, Estado) Values ('TO', 'Tocantins');
Create Table tblSaude (Rm smallint, sauPlanoSaude varchar(20), sauNumeroPlano varchar(20), sauTratamento varchar(40), sauAlergias varchar(40), sauDefFisica bit, sauDefVisual bit, sauDefFala bit, sauDefAuditiva bit, sauDefOutras varchar(30), sauAsma bit, sauDiabete bit, sauHipertensao bit, sauBronquite bit, sauEplepsia bit, sauReumatismo bit, sauOutraDoenca varchar(30), sauCatapora bit, sauCoqueluxe bit, sauRubeola bit, sauCaxumba bit, sauEscarlatina bit, sauSarampo bit, sauOutrasContagiosas varchar(30), sauNome1 varchar(45), Parentesco1 varchar(15), sauFone1 varchar(15), sauCelPar1 varchar(15), sauNome2 varchar(45), Parentesco2 varchar(15), sauFone2 varchar(15), sauCelPar2 varchar(15), sauHospital varchar(30), sauEndereco varchar(45), sauTelefone varchar(15), sauMedico varchar(45), sauMedicoFone1 varchar(15), sauMedicoFone2 varchar(15), AptoEdFis bit, EnjooRem varchar(20), EnjooQtde varchar(15), VomitoRem varchar(20), VomitoQtde varchar(15), FebreAltaRem varchar(20), FebreAltaQtde varchar(15), ColicaRem varchar(20), ColicaQtde varchar(15), DorCabecaRem varchar(20), DorCabecaQtde varchar(15), DorOuvidoRem varchar(20), DorOuvidoQtde varchar(15), DorGargantaRem varchar(20), DorGargantaQtde varchar(15), DorEstomagoRem varchar(20), DorEstomagoQtde varchar(15), DorDenteRem varchar(20), DorDenteQtde varchar(15));
Create Table RespPed (Rm smallint, Nome varchar(30), Parentesco varchar(30), Rg varchar(15), Cpf varchar(14), OrgExp varchar(6), Endereco varchar(50), Compl varchar(20), Bairro varchar(50), Cidade varchar(32), Fone varchar(15), Celular varchar(15), Email varchar(40));

-- Class moves and transfers (Remanejamento, Transferencias)
Create Table Remanejamento (Rm smallint, Origem byte, Destino byte, DataReman varchar(10));
Create Table Transferencias (Rm smallint, Dttransf datetime, Motivo varchar(20), Turma varchar(2));
