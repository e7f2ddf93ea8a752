/*
 * Writes the installation's settings file on a first start: when no file exists it builds the
 * commented INI text, fills in the registration code, phrase and hash rounds from the constants,
 * and writes it through QSaveFile.
 */
#include "shell/Configuracao.h"

#include "platform/basics/Environment.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace configuracao {

bool escrevePadroes() {
    const QString arquivo = qv::Settings::fileName();
    // An existing file, whatever it holds, is left alone and reported as not written.
    if (QFileInfo::exists(arquivo)) return false;
    // Settings whose default depends on the user's folders stay commented out: the program
    // works out their value itself.
    const QString texto = QStringLiteral(
        "; Configurações do Quorvantis. Uma linha apagada ou começada por \";\" usa o valor padrão.\n"
        "\n"
        "[Cadastro]\n"
        "; Digitados como usuário e senha no login, cadastram um novo usuário.\n"
        "; Troque-os depois de instalar.\n"
        "Codigo=%1\n"
        "Frase=%2\n"
        "; Rodadas do cálculo que guarda as senhas (no mínimo 1000).\n"
        "Iteracoes=%3\n"
        "\n"
        "[Copia]\n"
        "; Destino da cópia oferecida ao encerrar; padrão: quorvantis.mdb na pasta Documentos.\n"
        ";Destino=\n"
        "\n"
        "[Backup]\n"
        "; Pasta onde a restauração começa; padrão: a pasta backup da pasta pessoal.\n"
        ";PastaRestauracao=\n"
        "\n"
        "[Impressao]\n"
        "; Pasta dos PDFs gravados quando não há impressora (relativa à pasta do programa).\n"
        "PastaPdf=impressos\n"
        "; Abre cada PDF gravado no visualizador do sistema (true ou false).\n"
        "AbrirPdf=true\n"
        "\n"
        "[Boleto]\n"
        "; Distância em mm entre os boletos de uma folha (a linha de cima de cada um).\n"
        "Passo=96\n")
                              .arg(kCodigoCadastro, kFraseCadastro)
                              .arg(kIteracoes);
    // Written whole or not at all; a file that appeared meanwhile is kept.
    QSaveFile f(arquivo);
    // A folder that cannot be written gives false, with nothing left behind.
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(texto.toUtf8());
    // QSaveFile keeps the text in a temporary file until commit renames it over the target, so
    // checking again just before committing keeps a file created since the first check.
    if (QFileInfo::exists(arquivo)) {
        f.cancelWriting();
        return false;
    }
    // True only once the finished file is in place under its name.
    return f.commit();
}

}  // namespace configuracao
