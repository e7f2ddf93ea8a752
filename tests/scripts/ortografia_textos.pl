#!/usr/bin/perl
# Prints "file<TAB>line<TAB>text<TAB>its words" for every text the program shows or prints, as it is shown:
# string literals joined as the code joins them ("a" "b", "a" + "b", through QStringLiteral and
# its kin), accelerators ("&") taken out, "%1" placeholders as blanks. A literal is left out only
# for where it goes (see @destinos below), never for its shape.
# Usage: ortografia_textos.pl <repository folder>   (run by test_ortografia.sh)
use strict;
use warnings;
use utf8;
binmode STDOUT, ':encoding(UTF-8)';

my $root = shift // '.';
chdir $root or die "pasta $root: $!";

# Where a literal is a program's name and not a text: the argument of a call (call#position), a
# place in a list handed to a call (call#argument.place), a column of a table of rows
# (table#place), a variable (variable#=) or what a function returns (function#return). "*" is
# every position; a "file:" before it keeps it to that file (a helper of that file alone).
# Objects and windows; tables, fields, indexes and SQL; settings keys; files, programs and
# pictures; fonts, style sheets, formats and patterns; the engine's own calls.
no warnings 'qw';   # the '#' inside the words below
my @destinos = qw(
  setObjectName#0 findChild#0 findChildren#0 find#0 showModal#0 showModeless#0 abreJanela#0
  unload#0 load#* isRegistered#0 property#0 setProperty#0 QV_REGISTER_FORM#0 objectName#0
  buildAhead#0 toolbarButton#1 registerCommand#0 runCommand#0 hasCommand#0
  rs#1 value#0 setValue#0 fields#0 field#0 campo#0 bind#1 seek#0 setIndex#0 openRecordset#0
  AbreTabela#1 Query#1 execute#0 exec#0 execText#1 executeIgnoring#0 scalar#0 prepare#0
  prepareOnce#0 setRecordSource#0 indexes#1 tables#1 hasTable#0 table#0 remove#1
  TableUpdate#1 TableUpdate#2.* TableUpdate#3.* TableInsert#1 TableInsert#2.*
  removeRowsOfEndedCopies#1 esvazia#1 limpaCopia#1 leNotasFinais#1 rewriteQuery#0
  sqlite3_exec#1 sqlite3_prepare_v2#1 sqlite3_create_function_v2#1 sqlite3_backup_init#1
  sqlite3_backup_init#3 sqlite3_file_control#1 sqlite3_db_filename#1 dlsym#1
  filePath#0 file#0 findExecutable#0 findInFolder#* image#0 paintPicture#5 icone#1 fromTheme#0
  QFile#0 QDir#0 QProcess#0 start#* startDetached#* exists#0
  setFontName#0 QFont#0 fonte#0 fonteEmp#0 fonteBotao#0 fonteBarra#0 insertSubstitution#*
  setStyleSheet#0 QRegularExpression#0 setFormatString#0 QKeySequence#0 toString#0
  qFatal#0 fprintf#1 setCreator#0 setDocName#0 setApplicationVersion#0 ownName#0
  isPunct#1 twoChar#* traco#1 light#0 valor#0 novaListaPastas#1
);
# Helpers of one file, by where their argument goes.
push @destinos, qw(
  common/TabelasDaCopia.cpp:return#*
  finance/Debitos.cpp:fixa#0 finance/Debitos.cpp:Pendente#= finance/frmExtSdoDev.cpp:f#0
  finance/frmExtSdoDev.cpp:grande#0
  grades/AlteraNotas.cpp:onde#= grades/AtualizaNotas.cpp:celula#0 grades/Checagem.cpp:negrito#0
  grades/Checagem.cpp:setColumns#0.1 grades/ConsLote.cpp:negrito#0 grades/ConsLote.cpp:rotulo#6
  grades/ConsultaLotes.cpp:negrito#0 grades/CtrlListagem.cpp:negrito#0 grades/Manutencao.cpp:ordem#=
  grades/Manutencao.cpp:bimestre#= grades/Ocorrencias.cpp:negrito#0 grades/Tela1DigitacaoNotas.cpp:negrito#0
  platform/printing/Fonts.cpp:map#* platform/printing/Printer.cpp:fontName#=
  platform/windows/Forms.cpp:widenTo#2 platform/windows/Larguras.cpp:widestOf#1
  platform/windows/FormKeyboard.cpp:compare#0 platform/windows/MapExposure.cpp:compare#0
  registers/Disciplinas.cpp:liga#1 registers/ListaAlfabetica.cpp:fixa#0 registers/Listagens.cpp:guarda#0
  registers/Listagens.cpp:barraNome#= registers/Professor.cpp:indice#= registers/RelProfessor.cpp:f#0
  registers/Profissoes.cpp:CadastroCodigoNome#0.0
  reportcards/BoletimAvulso.cpp:rotulo#0 reportcards/BoletimAvulso.cpp:lista#0
  reportcards/LayoutBoletim.cpp:kFonte#= reportcards/TabelasBoletim.cpp:kAlunosDaTurma#=
  reportcards/TabelasBoletim.cpp:notas#1 reportcards/TabelasBoletim.cpp:le#1
  results/CalculaMedia.cpp:notas#1 results/PaginaAta.cpp:Fonte#=
  shell/Backup.cpp:kMimeArquivo#= shell/Backup.cpp:DragFormat#= common/ChavesUnicas.cpp:chaves#0 common/ChavesUnicas.cpp:chaves#1 shell/Empresa.cpp:kCaixas#0 shell/Empresa.cpp:kCaixas#1
  shell/Principal.cpp:kMenus#2 shell/Principal.cpp:kMenus#5
  students/Aluno.cpp:abre#1 students/Aluno.cpp:janelaDoBotao#return
  students/AlunoFicha.cpp:texto#1 students/AlunoFicha.cpp:lista#1 students/AlunoFicha.cpp:nome#1
  students/AlunoFicha.cpp:data#1 students/AlunoFicha.cpp:guardiao#1 students/AlunoFicha.cpp:Genitor#*
  students/AlunoFicha.cpp:append#0.0 students/AlunoFicha.cpp:row#0 students/AlunoFicha.cpp:return#0
  students/Cadastro.cpp:append#0.0 students/DemoNota.cpp:consulta#= students/RespPedag.cpp:campos#1
  students/RespPedag.cpp:nomes#* students/RespPedag.cpp:findFirst#0 students/Saude.cpp:findFirst#0
  transcripts/DefHistorico.cpp:titulo#0 transcripts/DefHistorico.cpp:botoes#0
  transcripts/DefHistorico.cpp:entrada#0 transcripts/DigObservacao.cpp:caixas#0
  transcripts/DigObservacao.cpp:sombra#0 transcripts/Folhas.cpp:FonteFolha#=
  transcripts/Histo2Parte.cpp:miuda#0 transcripts/Histo2Parte.cpp:topo#0
  transcripts/Histo2Parte.cpp:notas#1 transcripts/Historico.cpp:ft#0 transcripts/Historico.cpp:negrito#0
  finance/VctoMens.cpp:find#0
  turnover/Aniversario.cpp:texto#1 turnover/MenuTurmas.cpp:titulo#0 turnover/PlanoTurmas.cpp:texto#1
  turnover/PlanoTurmas.cpp:inteiro#1 turnover/PlanoTurmas.cpp:conta#1 turnover/PlanoTurmas.cpp:NaoAplicado#=
  turnover/PlanoTurmas.cpp:casos#= turnover/PlanoTurmas.cpp:tur#1
  turnover/RelAluTurmas.cpp:texto#1 turnover/RelAluTurmas.cpp:linhas#* turnover/RelAluTurmas.cpp:alunos#1
  results/Apuracao.cpp:situacao#* results/RelNotas.cpp:fonte#= grades/Digitacao.cpp:fonte#return
  registers/Professor.cpp:indice#== platform/database/DatabaseRecordset.cpp:refuse#*
  platform/basics/Text.cpp:for#* common/Padrao.cpp:kConteudos#0
);
my %nome_em = map { $_ => 1 } @destinos;
sub e_nome {   # is the literal of $f going to $r a name?
  my ($f, $r) = @_;
  my ($chamada) = split /#/, $r; $chamada //= "";
  (my $geral = $r) =~ s/[.#]\d+$/$& =~ m{^\.} ? '.*' : '#*'/e;
  for my $d ($r, $geral, "$chamada#*") { return 1 if $nome_em{$d} || $nome_em{"$f:$d"} }
  return 0;
}

# Wrappers that hand their literal on as it is.
my %passa = map { $_ => 1 } qw(QStringLiteral QLatin1String QLatin1StringView QString QStringView
  QByteArrayLiteral QByteArray u8 tr qPrintable QStringList);

# Calls that show or print their literal. In platform/database, where the engine's literals are
# its SQL, only the literals of these are texts (the messages it raises).
my %mostra = map { $_ => 1 } qw(
  MsgBox MsgBoxFalha Error Recusa refuse ImprimeEm ImprimeQuebrado printAt print QLabel QPushButton
  QGroupBox QRadioButton QCheckBox QAction setText setWindowTitle setToolTip setStatusTip caption
  setCaption addItem addItems addAction addMenu setPanelText setItemText setTextMatrix
  setHorizontalHeaderLabels setHeaderData legenda rotulo botao caixaComRotulo titulo titulos
  setAccessibleName setPlaceholderText);

# A statement or a piece of one, to gather the names the program's SQL uses.
my $sql = qr/[=<>]\s*\?|\bvarchar\s*\(|\b(?i:select|where)\b|^\s*\(?\s*(?i:select|insert|update|delete|create|alter|drop|pragma|vacuum|where|and|or|order\s+by|group\s+by|from|inner|left|join|values|limit|set|on|begin|commit|rollback|savepoint|release|union|explain|distinct|collate|having|with|as|into|not|null|is|in|like|case|when|then|else|end|asc|desc)\b/i;

# The names the program gives (tables, fields and indexes of the schema, registered windows,
# the names its SQL uses): inside a text, such a name written in parts (ListaBairros) is not a
# word (see palavras). A literal is never left out for being spelt like one.
my %nome;
for my $f (glob 'database/*.sql') {
  open my $h, '<:encoding(UTF-8)', $f or die; local $/; my $s = <$h>; close $h;
  $s =~ s/--[^\n]*//g; $s =~ s/'(?:[^']|'')*'//g;
  $nome{lc $_} = 1 for $s =~ /([A-Za-z_]\w*)/g;
}


my @fontes = grep { !m{^(tests|bench|tools|build[^/]*|database)/} }
             split /\n/, `find . -type f \\( -name '*.cpp' -o -name '*.h' \\) | sed 's|^\\./||' | sort`;

sub desfaz {   # a C++ literal's body as shown
  my ($t) = @_;
  $t =~ s/\\([ntr])/ /g; $t =~ s/\\u[0-9A-Fa-f]{4}/ /g; $t =~ s/\\(.)/$1/g;
  return $t;
}

sub mostra {   # a text as the user reads it
  my ($t) = @_;
  $t =~ s/&&/\x01/g; $t =~ s/&//g; $t =~ s/\x01/&/g;   # accelerators
  $t =~ s/%\d+/0/g;                                      # .arg() placeholders
  return $t;
}

my %fonte_de;
my %constante;   # constants that hold a command's name
for my $f (@fontes) {
  open my $h, '<:encoding(UTF-8)', $f or die "$f: $!"; local $/; $fonte_de{$f} = <$h>; close $h;
  $constante{$1} = 1 while $fonte_de{$f} =~ /\b(?:registerCommand|runCommand|hasCommand)\s*\(\s*(?:\w+::)*([A-Za-z_]\w*)\s*[,)]/g;
}
for my $f (@fontes) {
  my $s = $fonte_de{$f};
  while ($s =~ /\b(?:\w+::)*(\w+)\s*=\s*QStringLiteral\("(\w+)"\)/g) { $nome{lc $2} = 1 if $constante{$1} }
  # The names an SQL statement of the program uses (the tables it makes for itself).
  while ($s =~ /"((?:\\.|[^"\\\n])*)"/g) {
    my $t = $1;
    next unless $t =~ $sql;
    $nome{lc $_} = 1 for $t =~ /([A-Za-z_]\w*)/g;
  }
  $nome{lc $_} = 1 for $s =~ /QV_REGISTER_FORM\((\w+)\)/g;
  # A control named by its handler ("mnuprof" by mnuprof_Click).
  $nome{lc $_} = 1 for $s =~ /::(\w+?)_(?:Click|Change|LostFocus|GotFocus|KeyPress|KeyDown|DblClick)\b/g;
  $nome{lc $1} = 1 while $s =~ /\b(?:setObjectName|findChild<[^>]*>|showModal|showModeless|abreJanela|isRegistered|find|registerCommand|runCommand|hasCommand)\s*\(\s*(?:QStringLiteral\(|QLatin1String\()?"([A-Za-z_]\w*)"/g;
}

# The words of a text as hunspell reads them: a program's name inside a text is not a word (a
# control by its prefix, txtNome; a name with a digit or "_"; a name of the program written in
# parts, ListaBairros), nor is a file, a C++ name or a key of the settings file.
sub palavras {
  my ($t) = @_;
  $t =~ s/[\w.*-]*\.(?:mdb|pdf|ini|gif|png|sql|txt|bak|cpp|h)\b/ /g;
  $t =~ s/\w+(?:::\w+)+/ /g;
  $t =~ s/\b\w+=|\[\w+\]|-journal\b/ /g;
  $t =~ s/\b(?:txt|cbo|cmd|opt|chk|fra|lbl|lnl|mnu|tlb|dta|img|ico|qv)[\p{Lu}\d_]\w*//g;
  $t =~ s/\b\w*[\d_]\w*\b/ /g;
  $t =~ s/\b(\w*\p{Ll}\p{Lu}\w*)\b/$nome{lc $1} ? ' ' : $1/ge;
  return $t;
}

for my $f (@fontes) {
  my $s = $fonte_de{$f};
  # One entry per open bracket: the receiver a literal directly inside it goes to, the wrapper
  # that opened it, how many commas came before (the argument's position) and whether it is a
  # body of statements (function, block, namespace) rather than a call or a brace list.
  my @niveis = ({recebe => '', cru => '', pos => 0, corpo => 1, funcao => ''});
  my $linha = 1; my $ultimo_id = ''; my $tipo = ''; my $var = ''; my $apos = '';
  my $retorno;           # depth of the "return" whose value is being read
  my $compara;           # [depth, variable] of the "variable ==" (or "!=") the next literal is compared with
  my $modelo = '';       # the call of "call<Tipo>(", until its "("
  my $ident_op = '';
  my $atribui;           # [depth, variable] of the "name =" whose value is being read
  my @pecas;             # the literals of the text being joined
  my ($inicio, $receptor) = (0, '');
  my $espera = 0;        # after a literal: a "+" or another literal goes on joining
  my $fecha = sub {
    return unless @pecas;
    my $t = join '', @pecas; @pecas = (); $espera = 0;
    return if e_nome($f, $receptor);
    # The database engine's literals are SQL; its texts are the messages it raises.
    return if $f =~ m{^platform/database/} && !$mostra{(split(/#/, $receptor), "")[0]};
    my $m = mostra($t);
    print "$f\t$inicio\t$m\t" . palavras($m) . "\n";
  };
  # Where a literal starting now goes: the innermost call or list that is not a wrapper, with its
  # argument's position; in a body, the value of a "return" (the function's) or of "variable =".
  my $onde = sub {
    my $i = $#niveis;
    $i-- while $i > 0 && ($passa{$niveis[$i]{cru}} || $niveis[$i]{agrupa});
    my $n = $niveis[$i];
    if ($n->{corpo}) {
      my ($funcao) = map { $_->{funcao} } grep { $_->{funcao} } reverse @niveis;
      return "$funcao#return" if defined $retorno && $retorno == $i && $funcao;
      return "$atribui->[1]#=" if $atribui && $atribui->[0] == $i;
    }
    return "$compara->[1]#==" if $compara && $compara->[0] == $i;
    return '' if $n->{corpo};
    return "$n->{prefixo}.$n->{pos}" if defined $n->{prefixo};
    return ($n->{recebe} // "") . "#$n->{pos}";
  };
  while ($s =~ /\G(?:(\/\/[^\n]*)|(\/\*.*?\*\/)|(^[ \t]*\#[^\n]*)|('(?:\\.|[^'\\])*')|R"([^(]*)\((.*?)\)\5"|("(?:\\.|[^"\\\n])*")|([A-Za-z_]\w*(?:::[A-Za-z_]\w*)*)|([({\[])|([)}\]])|(\+)|(\s+)|(.))/gcsm) {
    my $m = $&; my $l0 = $linha; $linha += ($m =~ tr/\n//);
    next if defined $1 || defined $2 || defined $3 || defined $12;
    if (defined $11) { next }
    if (defined $7 || defined $6) {
      my $t = defined $7 ? desfaz(substr($7, 1, -1)) : $6;
      if (!@pecas) { $inicio = $l0; $receptor = $onde->(); $receptor =~ s/^(?:\w+::)*//; }
      push @pecas, $t; $espera = 1; $apos = 'literal'; next;
    }
    if (defined $8) {
      my $id = $8;
      if ($id eq 'return') { $retorno = $#niveis; }
      $tipo = $ultimo_id; $ultimo_id = $id; $var = $id;
      $compara = undef unless $passa{$id};
      $apos = ($apos eq ')' && $id =~ /^(?:const|override|noexcept|final|mutable)$/) ? ')' : 'id';
      next if $espera && $passa{$id};
      $fecha->(); next;
    }
    if (defined $9) {
      my $abre = $9;
      my %n = (cru => $ultimo_id, pos => 0, corpo => 0, funcao => '');
      if ($abre eq '{') {
        my $fora = $niveis[-1];
        if ($apos eq ')' || $apos eq ']') {
          # A function's (or a statement's, or a lambda's) body: "name(...) {", "[this] {".
          $n{corpo} = 1;
          $n{funcao} = $fora->{corpo} && ($fora->{fechou} // "") !~ /^(?:if|for|while|switch|catch|)$/ ? $fora->{fechou} : '';
        } elsif ($apos eq 'id' && $tipo =~ /^(?:struct|class|enum|union|namespace)$/ || $ultimo_id =~ /^(?:namespace|else|do|try)$/
                 || ($apos =~ /^(?:;|\{|\}|)$/ && $fora->{corpo})) {
          $n{corpo} = 1;
        } elsif ($apos eq 'id') {
          $n{recebe} = $ultimo_id;            # "guarda{", "Tipo{"
        } elsif ($apos eq '=' && $var ne '') {
          $n{recebe} = $var;                  # "tabela[] = {"
        } elsif (!$fora->{corpo} && $fora->{paren}) {
          # A list handed to a call: where it goes is the call's argument, then the place in it.
          $n{prefixo} = defined $fora->{prefixo} ? "$fora->{prefixo}.$fora->{pos}" : "$fora->{recebe}#$fora->{pos}";
        } else {
          $n{recebe} = $fora->{recebe};       # a row of the list around it
          $n{prefixo} = $fora->{prefixo};
        }
      } else {
        $n{paren} = 1;
        # "Type variable(...)" builds a Type: the arguments go to Type's constructor.
        my $t = $tipo; $t =~ s/^(?:\w+::)*//;
        $n{recebe} = $apos eq 'id' && $abre eq '(' && $tipo ne '' && $tipo !~ /^(?:return|new|else|throw|case|delete|const|static|auto|co_return|sizeof|not|and|or|emit)$/ ? $t : $ultimo_id;
        # A bracket of its own ("(a + b)") hands its content on to the call around it.
        if ($abre eq '(' && $apos eq '>' && $modelo ne '') {
          $n{recebe} = $n{cru} = $modelo;     # "find<Tipo>(...)"
        } elsif ($abre eq '(' && $ultimo_id eq '') {
          $n{agrupa} = 1;
        }
      }
      push @niveis, \%n; $ultimo_id = ''; $tipo = '';
      $var = '' unless $abre eq '[';
      $apos = $abre;
      next if $espera && $abre eq '(';
      $fecha->(); next;
    }
    if (defined $10) {
      my $fecha_com = $10;
      my $n = @niveis > 1 ? pop @niveis : $niveis[0];
      $retorno = undef if defined $retorno && $retorno > $#niveis;
      $atribui = undef if $atribui && $atribui->[0] > $#niveis;
      $niveis[-1]{fechou} = $n->{cru} if $fecha_com eq ')';
      $compara = undef unless $passa{$n->{cru}};
      $ultimo_id = ''; $apos = $fecha_com;
      $var = '' unless $fecha_com eq ']';
      # The end of a wrapper goes on joining; the end of any other call ends the text.
      next if $espera && $fecha_com eq ')' && $passa{$n->{cru}};
      $fecha->(); next;
    }
    my $c = $13 // '';
    if ($c eq ',') { $niveis[-1]{pos}++; }
    $ident_op = $var if ($c eq '=' || $c eq '!') && $apos ne '=' && $apos ne '!';
    if ($c eq '=' && ($apos eq '=' || $apos eq '!') && $ident_op ne '') { $compara = [$#niveis, $ident_op] }
    elsif ($c ne '=' && $c ne '!') { $compara = undef }
    if ($c eq '<' && $apos eq 'id') { $modelo = $ultimo_id } elsif ($c =~ /^[;{}=]$/) { $modelo = '' }
    if ($c eq ';') { $retorno = undef; $atribui = undef; }
    if ($c eq '=' && $var ne '' && $s !~ /\G=/ && $apos ne '=' ) { $atribui = [$#niveis, $var]; }
    $apos = $c;
    $var = '' unless $c eq '=';
    $fecha->(); $ultimo_id = ''; $tipo = '';
  }
  $fecha->();
}

# The rows the delivered database holds: every quoted value of an Insert, however it is laid out.
for my $f (sort glob 'database/*.sql') {
  open my $h, '<:encoding(UTF-8)', $f or die "$f: $!";
  local $/; my $s = <$h>; close $h;
  $s =~ s/--[^\n]*//g;
  while ($s =~ /\b(insert\b.*?\bvalues\b)(.*?);/gis) {
    my $valores = $2; my $antes = substr($s, 0, $-[2]);
    my $linha = 1 + ($antes =~ tr/\n//);
    while ($valores =~ /\G(?:'((?:[^']|'')*)'|(\n)|.)/gcs) {
      $linha++ if defined $2;
      next unless defined $1;
      (my $t = $1) =~ s/''/'/g;
      my $n = $linha - ($1 =~ tr/\n//);
      my $m = mostra($t);
      print "$f\t$n\t$m\t" . palavras($m) . "\n";
    }
  }
}

# The texts the scripts draw into the pictures (ImageMagick's -annotate, and the teacher card's
# box captions, each the first field of a "caption|left|top|right|bottom" line).
for my $f (sort glob 'tools/imagens/*.sh') {
  open my $h, '<:encoding(UTF-8)', $f or die "$f: $!";
  my $n = 0;
  while (my $l = <$h>) {
    $n++;
    next if $l =~ /^\s*#/;
    my @t;
    push @t, $1 // $2 while $l =~ /-annotate\s+\S+\s+(?:'([^']*)'|"([^"\$]*)")/g;
    push @t, $1 if $l =~ /^(?:\w+=')?([^|'=]+)\|\d+\|\d+\|\d+\|\d+'?$/;
    print "$f\t$n\t$_\t" . palavras($_) . "\n" for @t;
  }
}

# The words the office knows tables and fields by, shown in the restore's refusals: what follows
# the name on each line of database/tabelas and database/campos.
for my $f ('database/tabelas', 'database/campos') {
  open my $h, '<:encoding(UTF-8)', $f or die "$f: $!";
  my $n = 0;
  while (my $l = <$h>) {
    $n++;
    next if $l =~ /^\s*(#|$)/;
    chomp $l;
    (my $t = $l) =~ s/^\S+\s+//;
    print "$f\t$n\t$t\t" . palavras($t) . "\n";
  }
}
