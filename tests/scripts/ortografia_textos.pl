#!/usr/bin/perl
# Prints "file<TAB>line<TAB>text<TAB>its words" for every text the program shows or prints, as it is shown:
# string literals joined as the code joins them ("a" "b", "a" + "b", through QStringLiteral and
# its kin), accelerators ("&") taken out, "%1" placeholders as blanks. A literal is left out only
# for where it goes (see %nomes and %sql_de below), never for its shape.
# Usage: ortografia_textos.pl <repository folder>   (run by test_ortografia.sh)
use strict;
use warnings;
use utf8;
binmode STDOUT, ':encoding(UTF-8)';

my $root = shift // '.';
chdir $root or die "pasta $root: $!";

# Calls that take a literal as a program name, not as a text: objects, windows, tables, fields,
# settings keys, files, fonts, style sheets, SQL and the engine's own calls.
my %nomes = map { $_ => 1 } qw(
  setObjectName findChild findChildren find Forms::find showModal showModeless abreJanela unload
  load isRegistered property setProperty QV_REGISTER_FORM objectName buildAhead toolbarButton
  rs value setValue fields field campo bind seek setIndex openRecordset AbreTabela Query execute
  exec execText executeIgnoring scalar prepare prepareOnce sqlite3_exec sqlite3_prepare_v2
  sqlite3_create_function_v2 sqlite3_backup_init sqlite3_file_control sqlite3_db_filename
  insertSubstitution rewriteQuery setRecordSource indexes tables hasTable table TableUpdate
  TableInsert removeRowsOfEndedCopies esvazia limpaCopia leNotasFinais
  setFontName QFont fonte fonteEmp fonteBotao fonteBarra setStyleSheet QRegularExpression
  filePath file findExecutable findInFolder image paintPicture icone fromTheme setFormatString
  QKeySequence qFatal fprintf dlsym logic_error runtime_error setCreator setDocName
  setApplicationVersion ownName isPunct twoChar traco light start startDetached remove exists valor guarda novaListaPastas
  registerCommand runCommand hasCommand
  QFile QDir QProcess);
# Wrappers that hand their literal on as it is.
my %passa = map { $_ => 1 } qw(QStringLiteral QLatin1String QLatin1StringView QString QStringView
  QByteArrayLiteral QByteArray u8 tr qPrintable QStringList);

# Calls that show or print their literal: there a literal is always a text, even one spelt like
# a table or a window.
my %mostra = map { $_ => 1 } qw(
  MsgBox MsgBoxFalha Error Recusa refuse ImprimeEm ImprimeQuebrado printAt print QLabel QPushButton
  QGroupBox QRadioButton QCheckBox QAction setText setWindowTitle setToolTip setStatusTip caption
  setCaption addItem addItems addAction addMenu setPanelText setItemText setTextMatrix
  setHorizontalHeaderLabels setHeaderData legenda rotulo botao caixaComRotulo titulo titulos
  setAccessibleName setPlaceholderText);

# A statement or a piece of one (the SQL the windows hold) starts with one of SQL's words.
my $sql = qr/[=<>]\s*\?|\bvarchar\s*\(|\b(?i:select|where)\b|^\s*\(?\s*(?i:select|insert|update|delete|create|alter|drop|pragma|vacuum|where|and|or|order\s+by|group\s+by|from|inner|left|join|values|limit|set|on|begin|commit|rollback|savepoint|release|union|explain|distinct|collate|having|with|as|into|not|null|is|in|like|case|when|then|else|end|asc|desc)\b/i;

# The names the program gives: tables, fields and indexes of the schema, registered windows, and
# every literal it hands to a call of %nomes. Outside a call of %mostra, a literal that is one
# such name, or a list of them (columns), is that name and not a text.
my %nome;
for my $f (glob 'database/*.sql') {
  open my $h, '<:encoding(UTF-8)', $f or die; local $/; my $s = <$h>; close $h;
  $s =~ s/--[^\n]*//g; $s =~ s/'(?:[^']|'')*'//g;
  $nome{lc $_} = 1 for $s =~ /([A-Za-z_]\w*)/g;
}

# A font's name ("Times New Roman") and a date or time format ("dd/MM/yyyy") are names too.
my $fonte = qr/^(?i:\s*(?:(?:times|new|roman|ms|sans|serif|courier|arial|verdana|liberation|mono|calisto|mt|fixedsys|microsoft|sans-serif)\s*)+)$/;
my $mime = qr/^[a-z]+\/[\w.+-]+$/;
my $formato = qr/^[-\/:. ]*(?:(?:d{1,4}|M{1,4}|y{2,4}|[hH]{1,2}|m{1,2}|s{1,2}|zzz|AP|ap)[-\/:. ]*)+$/;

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
  open my $h, '<:encoding(UTF-8)', $f or die "$f: $!";
  local $/; my $s = <$h>; close $h;
  my (@pilha, @cru); my $linha = 1; my $ultimo_id = ''; my $tipo = '';
  my @pecas;             # the literals of the text being joined
  my ($inicio, $contexto) = (0, '');
  my $espera = 0;        # after a literal: a "+" or another literal goes on joining
  my $fecha = sub {
    return unless @pecas;
    my $t = join '', @pecas; @pecas = (); $espera = 0;
    return if $nomes{$contexto} || $t =~ $sql || $t =~ $fonte || $t =~ $formato || $t =~ $mime;
    # The database engine's literals are SQL; its texts are the messages it raises.
    return if $f =~ m{^platform/database/} && !$mostra{$contexto};
    if (!$mostra{$contexto}) {
      my @p = split /\s*,\s*/, $t;
      return if @p && !grep { !(/^\s*([A-Za-z_]\w*)\s*$/ && $nome{lc $1}) } @p;
    }
    my $m = mostra($t);
    print "$f\t$inicio\t$m\t" . palavras($m) . "\n";
  };
  while ($s =~ /\G(?:(\/\/[^\n]*)|(\/\*.*?\*\/)|(^[ \t]*\#[^\n]*)|('(?:\\.|[^'\\])*')|R"([^(]*)\((.*?)\)\5"|("(?:\\.|[^"\\\n])*")|([A-Za-z_]\w*(?:::[A-Za-z_]\w*)*)|([({\[])|([)}\]])|(\+)|(\s+)|(.))/gcsm) {
    my $m = $&; my $l0 = $linha; $linha += ($m =~ tr/\n//);
    next if defined $1 || defined $2 || defined $3 || defined $11 || defined $12;
    if (defined $7 || defined $6) {
      my $t = defined $7 ? desfaz(substr($7, 1, -1)) : $6;
      my @c = map { $pilha[$_] } grep { !$passa{$cru[$_]} } 0 .. $#pilha;
      if (!@pecas) { $inicio = $l0; $contexto = @c ? $c[-1] : ''; $contexto =~ s/.*:://; }
      push @pecas, $t; $espera = 1; next;
    }
    if (defined $8) {
      $tipo = $ultimo_id;
      $ultimo_id = $8;
      next if $espera && $passa{$8};
      $fecha->(); next;
    }
    if (defined $9) {
      my $c = $nomes{$tipo} ? $tipo : $ultimo_id;
      # A brace list goes where the call around it goes.
      $c = $pilha[-1] // "" if $c eq "" && $9 eq "{";
      push @pilha, $c; push @cru, $ultimo_id; $ultimo_id = ""; $tipo = "";
      next if $espera && $9 eq '(';
      $fecha->(); next;
    }
    if (defined $10) {
      pop @pilha; my $cru = pop(@cru) // ''; $ultimo_id = '';
      # The end of a wrapper goes on joining; the end of any other call ends the text.
      next if $espera && $10 eq ')' && $passa{$cru};
      $fecha->(); next;
    }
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
