// The student window as the user meets it: the real program on the large school, on an X server
// started here (Xvfb, 1366 x 768, no window manager), driven through XTest as a person does
// (a click on Cadastros > Alunos, a name typed and "&OK", a student picked in the list), and timed
// from outside the program by the server's own reports of its drawing (DAMAGE) until the screen
// rests: the last drawing after the click is the time the user waits. The framebuffer is read
// (MIT-SHM) only between timings, to find where to click.
//
//     ./build/bench/qv_bench_tela [openings] [--alunos=N]     (20 and more; 25 unless told)
//
// --alunos=N runs it on the large school with a register of N rows (qv_bench's knob: its 2,000
// students and former ones).
// Each sample is one opening, with its list of names and its pick; the first opening of the run
// is reported apart. Without Xvfb the run says so and ends.
#include "platform/database/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <vector>

namespace {

constexpr int ScreenWidth = 1366, ScreenHeight = 768;
constexpr double FrameMs = 16;
// What the office expects of each case: its median well within a frame.
constexpr double MedianMs = 10;
// The screen counts as settled after this long without a change: shorter than a text cursor's
// half blink (500 ms), longer than any pause inside one painting.
constexpr qint64 StillNs = 350'000'000;
constexpr qint64 GiveUpNs = 8'000'000'000;
// A timing with no drawing at all: counted as a failure, slower than any goal.
constexpr double NoDrawing = std::numeric_limits<double>::infinity();
// The first opening of a session: within a frame.
constexpr double FirstOpeningMs = 16;

// With QV_TELA_FOTO naming a file, a failure leaves the screen there.
std::function<void(const QString &)> g_photo;
// What a failure ends before the bench does: the program and the X server it started (an exit
// from inside a timing skips the destructors that end them otherwise).
std::function<void()> g_endChildren;

[[noreturn]] void fail(const char *what) {
    std::printf("falhou: %s\n", what);
    if (g_photo && qEnvironmentVariableIsSet("QV_TELA_FOTO")) g_photo(qEnvironmentVariable("QV_TELA_FOTO"));
    if (g_endChildren) g_endChildren();
    std::fflush(stdout);
    std::exit(1);
}

QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// An X server of the bench's own, on the first free display.
struct Xvfb {
    pid_t pid = -1;
    int display = -1;
    bool start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            const QByteArray fd = QByteArray::number(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1366x768x24", "-nolisten",
                   "tcp", "-noreset", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        pollfd p{fds[0], POLLIN, 0};
        QByteArray digits;
        while (poll(&p, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            digits.append(c);
        }
        close(fds[0]);
        bool ok = false;
        display = digits.toInt(&ok);
        return ok;
    }
    void stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    ~Xvfb() { stop(); }
};

qint64 now(const QElapsedTimer &clock) { return clock.nsecsElapsed(); }

// The X side: the screen read through shared memory, the pointer and keyboard through XTest.
class Tela {
public:
    Display *dpy = nullptr;
    Window root = 0;
    QElapsedTimer clock;

    bool open(int display) {
        dpy = XOpenDisplay(QByteArray(":" + QByteArray::number(display)).constData());
        if (!dpy) return false;
        // A window may go between listing the windows and reading one of them (a menu closing).
        XSetErrorHandler([](Display *, XErrorEvent *e) { return e->error_code == BadWindow ? 0 : 1; });
        int a, b, c, d;
        if (!XShmQueryExtension(dpy) || !XTestQueryExtension(dpy, &a, &b, &c, &d)) return false;
        if (!XDamageQueryExtension(dpy, &m_damageEvent, &a)) return false;
        root = DefaultRootWindow(dpy);
        // Every drawing the server does on the screen, reported as it does it: the timing neither
        // reads the framebuffer nor keeps the server busy while the program draws.
        m_damage = XDamageCreate(dpy, root, XDamageReportRawRectangles);
        m_image = XShmCreateImage(dpy, DefaultVisual(dpy, 0), unsigned(DefaultDepth(dpy, 0)), ZPixmap, nullptr,
                                  &m_shm, ScreenWidth, ScreenHeight);
        if (!m_image) return false;
        m_shm.shmid = shmget(IPC_PRIVATE, size_t(m_image->bytes_per_line * m_image->height), IPC_CREAT | 0600);
        m_shm.shmaddr = m_image->data = static_cast<char *>(shmat(m_shm.shmid, nullptr, 0));
        m_shm.readOnly = False;
        if (!XShmAttach(dpy, &m_shm)) return false;
        XSync(dpy, False);
        shmctl(m_shm.shmid, IPC_RMID, nullptr);
        m_last.resize(size_t(m_image->bytes_per_line * m_image->height));
        clock.start();
        return true;
    }
    ~Tela() {
        if (!dpy) return;
        if (m_image) {
            XShmDetach(dpy, &m_shm);
            shmdt(m_shm.shmaddr);
        }
        XCloseDisplay(dpy);
    }

    // Reads the framebuffer; true when it differs from the last reading.
    bool grab() {
        XShmGetImage(dpy, root, m_image, 0, 0, AllPlanes);
        const size_t n = m_last.size();
        if (std::memcmp(m_last.data(), m_image->data, n) == 0) return false;
        std::memcpy(m_last.data(), m_image->data, n);
        return true;
    }
    QImage image() const {
        return QImage(reinterpret_cast<const uchar *>(m_last.data()), ScreenWidth, ScreenHeight,
                      m_image->bytes_per_line, QImage::Format_RGB32)
            .copy();
    }

    // Milliseconds from `from` to the last drawing on the screen, once it has stayed still.
    double settle(qint64 from) {
        qint64 last = from;
        bool changed = false;
        for (;;) {
            const qint64 t = now(clock);
            // The first drawing may come late (a first opening); from then on the screen must rest.
            if (changed ? t - last >= StillNs : t - from >= GiveUpNs) break;
            if (!XPending(dpy)) {
                pollfd p{ConnectionNumber(dpy), POLLIN, 0};
                poll(&p, 1, 2);
                continue;
            }
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == m_damageEvent + XDamageNotify) {
                last = now(clock);
                changed = true;
            }
        }
        // Nothing drawn: the user saw no answer to the click, a failure (never 0 ms).
        return changed ? double(last - from) / 1e6 : NoDrawing;
    }
    // Drawings reported before now are not the next action's.
    void forgetDrawings() {
        XSync(dpy, False);
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
        }
    }
    void waitStill(qint64 ns) {
        grab();
        qint64 last = now(clock);
        while (now(clock) - last < ns) {
            if (grab()) last = now(clock);
            QThread::msleep(5);
        }
    }

    void move(int x, int y) {
        XTestFakeMotionEvent(dpy, 0, x, y, CurrentTime);
        XSync(dpy, False);
    }
    // A click at (x, y): the time of its release, when buttons and menus act.
    qint64 click(int x, int y) {
        move(x, y);
        QThread::msleep(30);
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XSync(dpy, False);
        QThread::msleep(30);
        forgetDrawings();
        const qint64 t = now(clock);
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        XSync(dpy, False);
        return t;
    }
    // A key pressed and let go: the time of the press, when the window acts on it.
    qint64 key(KeySym sym, bool shift = false) {
        const KeyCode code = XKeysymToKeycode(dpy, sym);
        const KeyCode shiftCode = XKeysymToKeycode(dpy, XK_Shift_L);
        if (shift) XTestFakeKeyEvent(dpy, shiftCode, True, CurrentTime);
        forgetDrawings();
        const qint64 t = now(clock);
        XTestFakeKeyEvent(dpy, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy, code, False, CurrentTime);
        if (shift) XTestFakeKeyEvent(dpy, shiftCode, False, CurrentTime);
        XSync(dpy, False);
        return t;
    }
    void type(const QString &text) {
        for (const QChar c : text) {
            key(XStringToKeysym(QString(c.toLower()).toLatin1().constData()), c.isUpper());
            QThread::msleep(20);
        }
    }

    struct Top {
        Window id;
        QRect rect;
        QString name;
    };
    // The windows shown on the screen, bottom first.
    std::vector<Top> shown() {
        std::vector<Top> out;
        Window r, parent, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(dpy, root, &r, &parent, &children, &n)) return out;
        for (unsigned i = 0; i < n; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable || a.width < 20) continue;
            char *name = nullptr;
            QString title;
            if (XFetchName(dpy, children[i], &name) && name) {
                title = QString::fromLocal8Bit(name);
                XFree(name);
            }
            out.push_back({children[i], QRect(a.x, a.y, a.width, a.height), title});
        }
        if (children) XFree(children);
        return out;
    }
    std::vector<Top> waitFor(const std::function<bool(const std::vector<Top> &)> &ready, const char *what) {
        for (int i = 0; i < 3000; ++i) {
            auto s = shown();
            if (ready(s)) return s;
            QThread::msleep(10);
        }
        fail(what);
    }
    // The top window shown that was not among `before`.
    Top newOn(const std::vector<Top> &before, const char *what) {
        const auto fresh = [&before](const Top &t) {
            return std::none_of(before.begin(), before.end(), [&t](const Top &b) { return b.id == t.id; });
        };
        auto s = waitFor([&](const std::vector<Top> &s) { return std::any_of(s.begin(), s.end(), fresh); }, what);
        for (auto it = s.rbegin(); it != s.rend(); ++it)
            if (fresh(*it)) return *it;
        fail(what);
    }
    void focus(Window w) {
        XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
        XSync(dpy, False);
    }
    // Closes a window as a window manager's close box does.
    void closeWindow(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy, w, False, NoEventMask, &e);
        XSync(dpy, False);
    }

private:
    XImage *m_image = nullptr;
    int m_damageEvent = 0;
    Damage m_damage = 0;
    XShmSegmentInfo m_shm{};
    std::vector<char> m_last;
};

// The rows of text (dark pixels) inside a rectangle of the screen, top to bottom.
std::vector<QRect> textRows(const QImage &shot, const QRect &area) {
    std::vector<QRect> rows;
    int start = -1;
    for (int y = area.top(); y <= area.bottom() + 1; ++y) {
        bool dark = false;
        if (y <= area.bottom())
            for (int x = area.left(); x <= area.right() && !dark; ++x) dark = qGray(shot.pixel(x, y)) < 110;
        if (dark && start < 0) start = y;
        if (!dark && start >= 0) {
            if (y - start >= 5) rows.push_back(QRect(area.left(), start, area.width(), y - start));
            start = -1;
        }
    }
    return rows;
}

// The middle of the first white run at least 300 pixels wide, from the top of `area`.
QPoint firstWhiteBox(const QImage &shot, const QRect &area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int run = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            run = (shot.pixel(x, y) & 0xffffff) == 0xffffff ? run + 1 : 0;
            if (run == 300) return QPoint(x - 150, y + 3);
        }
    }
    return {};
}

struct Figures {
    const char *name;
    bool firstCounts;    // the first opening held to FirstOpeningMs
    std::vector<double> ms;
};

QString asText(double ms) { return std::isinf(ms) ? QStringLiteral("nada") : QString::number(ms, 'f', 1); }

// One line per case with its verdict; the cases missed are added to `missed`.
void report(const Figures &f, QStringList &missed) {
    if (f.ms.empty()) return;
    std::vector<double> rest(f.ms.begin() + 1, f.ms.end());
    std::sort(rest.begin(), rest.end());
    const size_t n = rest.size();
    const double median = n ? (n % 2 ? rest[n / 2] : (rest[n / 2 - 1] + rest[n / 2]) / 2) : NoDrawing;
    const int under = int(std::count_if(rest.begin(), rest.end(), [](double v) { return v <= FrameMs; }));
    const int blank = int(std::count_if(f.ms.begin(), f.ms.end(), [](double v) { return std::isinf(v); }));
    bool ok = median < MedianMs && blank == 0;
    QString goal = QStringLiteral("mediana < %1 ms").arg(MedianMs);
    if (f.firstCounts) {
        ok = ok && f.ms.front() < FirstOpeningMs;
        goal += QStringLiteral(", primeira < %1 ms").arg(FirstOpeningMs);
    }
    if (blank) goal += QStringLiteral(", %1 sem desenho").arg(blank);
    if (!ok) missed << QString::fromUtf8(f.name);
    std::printf("   %-44s %9s %9s %9s %9s %5d/%-3d %s (%s)\n", f.name, qPrintable(asText(f.ms.front())),
                qPrintable(asText(n ? rest.front() : NoDrawing)), qPrintable(asText(median)),
                qPrintable(asText(n ? rest.back() : NoDrawing)), under, int(n), ok ? "atende" : "NÃO ATENDE",
                qPrintable(goal));
}

// The large school with a register of `students`: generated once beside the bench (qv_bench
// makes it, under the name it gives it), copied for each run.
QString largeSchool(int students) {
    const QDir here(QCoreApplication::applicationDirPath());
    const QString cached = here.filePath(students == 2000 ? QStringLiteral("escola-grande.mdb")
                                                          : QStringLiteral("escola-grande-%1-alunos.mdb").arg(students));
    if (!QFileInfo::exists(cached)) {
        std::printf("   (gerando a escola grande com o qv_bench uma vez; demora um pouco)\n");
        std::fflush(stdout);
        QProcess::execute(here.filePath(QStringLiteral("qv_bench")),
                          {QStringLiteral("--gerar-escola-grande"), QStringLiteral("--alunos=%1").arg(students)});
    }
    if (!QFileInfo::exists(cached)) fail("a escola grande não foi gerada");
    return cached;
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int openings = 25, students = 2000;
    for (int i = 1; i < argc; ++i) {
        if (qstrncmp(argv[i], "--alunos=", 9) == 0) students = std::atoi(argv[i] + 9);
        else openings = std::atoi(argv[i]);
    }
    openings = std::max(20, openings);
    if (students < 2000 || students > 32767) {
        std::printf("falhou: --alunos=N vai de 2000 a 32767\n");
        return 1;
    }
    std::printf("== Janela do aluno na tela (Xvfb 1366x768, o programa de verdade na escola grande, cadastro de %d alunos)\n",
                students);

    // The program's folder: the program, its pictures and a copy of the school with a user.
    QTemporaryDir folder;
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../quorvantis"));
    if (!QFile::copy(program, folder.filePath(QStringLiteral("quorvantis")))) fail("o programa não foi achado");
    QFile::setPermissions(folder.filePath(QStringLiteral("quorvantis")),
                          QFile::permissions(program));
    QFile::link(QStringLiteral(QV_SOURCE_DIR "/imagens"), folder.filePath(QStringLiteral("imagens")));
    const QString db = folder.filePath(QStringLiteral("quorvantis.mdb"));
    QFile::copy(largeSchool(students), db);
    {
        // A password as an older installation kept it: the login takes it and stores it hashed.
        qv::DatabasePtr c = qv::Database::open(db);
        c->execute(QStringLiteral("Insert Into Usuarios (Nome, senha) Values (?, ?)"),
                   {QStringLiteral("Bench"), QStringLiteral("senha1")});
        c->close();
    }

    Xvfb server;
    if (!server.start()) {
        std::printf("   Xvfb não pôde ser iniciado: casos da tela pulados.\n");
        return 0;
    }
    Tela screen;
    if (!screen.open(server.display)) {
        std::printf("   o servidor X não tem MIT-SHM, XTest ou DAMAGE: casos da tela pulados.\n");
        return 0;
    }
    g_photo = [&screen](const QString &file) {
        screen.grab();
        screen.image().save(file);
    };

    QProcess quorvantis;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(server.display));
    quorvantis.setProcessEnvironment(env);
    quorvantis.setWorkingDirectory(folder.path());
    // QV_TELA_ENVOLTORIO runs the program under a profiler ("perf record -g -o perf.data").
    QStringList command = qEnvironmentVariable("QV_TELA_ENVOLTORIO").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    command << folder.filePath(QStringLiteral("quorvantis"));
    quorvantis.start(command.takeFirst(), command);
    g_endChildren = [&quorvantis, &server] {
        if (quorvantis.state() != QProcess::NotRunning) {
            quorvantis.kill();
            quorvantis.waitForFinished(5000);
        }
        server.stop();
    };
    if (!quorvantis.waitForStarted()) fail("o programa não iniciou");

    // The login, typed.
    auto s = screen.waitFor(
        [](const auto &s) { return std::any_of(s.begin(), s.end(), [](const auto &t) { return t.name.contains(QStringLiteral("Vers")); }); },
        "a janela de entrada não apareceu");
    for (const auto &t : s)
        if (t.name.contains(QStringLiteral("Vers"))) screen.focus(t.id);
    screen.waitStill(300'000'000);
    screen.type(QStringLiteral("Bench"));
    screen.key(XK_Tab);
    screen.type(QStringLiteral("senha1"));
    screen.key(XK_Return);
    QThread::msleep(100);
    screen.key(XK_Return);

    // The main window, once the opening picture has gone.
    s = screen.waitFor([](const auto &s) { return s.size() == 1 && s.front().rect.width() >= 900; },
                       "a janela principal não apareceu sozinha");
    const Tela::Top principal = s.front();
    // A person reaches the menu a second or more after the main window appears: the first click
    // comes once the screen has stood still that long, never sooner. What the program does
    // meanwhile without drawing (the windows it makes ahead) is the program's own affair.
    screen.waitStill(1'000'000'000);
    screen.move(ScreenWidth - 1, ScreenHeight - 1);
    screen.waitStill(300'000'000);

    Figures abrir{"abrir pelo menu Cadastros > Alunos", true, {}};
    Figures lista{"lista de nomes após \"&OK\" (\"ana\")", false, {}};
    Figures escolha{"aluno escolhido na lista, mostrado", false, {}};
    for (int k = 0; k <= openings; ++k) {
        // Cadastros, then Alunos: the second row of text of its menu.
        auto before = screen.shown();
        screen.click(principal.rect.left() + 30, principal.rect.top() + 10);
        const Tela::Top menu = screen.newOn(before, "o menu Cadastros não abriu");
        screen.waitStill(150'000'000);
        const auto rows = textRows(screen.image(), menu.rect.adjusted(4, 2, -menu.rect.width() / 2, -2));
        if (rows.size() < 2) fail("o item Alunos não foi achado no menu");
        before = screen.shown();
        qint64 t = screen.click(menu.rect.left() + 40, rows[1].center().y());
        const double opened = screen.settle(t);
        const Tela::Top aluno = screen.newOn(before, "a janela Aluno não apareceu");
        screen.move(ScreenWidth - 1, ScreenHeight - 1);
        screen.waitStill(200'000'000);

        // A name typed in the search box (the first wide white box), then "&OK" by Enter.
        const QPoint box = firstWhiteBox(screen.image(), aluno.rect);
        if (box.isNull()) fail("a caixa de pesquisa não foi achada");
        screen.click(box.x(), box.y());
        screen.type(QStringLiteral("ana"));
        screen.waitStill(200'000'000);
        before = screen.shown();
        t = screen.key(XK_Return);
        const double listed = screen.settle(t);
        const Tela::Top pesquisa = screen.newOn(before, "a lista de nomes não apareceu");

        // A student picked halfway down the list.
        t = screen.click(pesquisa.rect.center().x(), pesquisa.rect.center().y());
        const double picked = screen.settle(t);
        screen.move(ScreenWidth - 1, ScreenHeight - 1);
        screen.waitStill(200'000'000);

        // Closed by its close box; the program idle again.
        screen.closeWindow(aluno.id);
        screen.waitFor([&aluno](const auto &s) { return std::none_of(s.begin(), s.end(), [&aluno](const auto &t) { return t.id == aluno.id; }); },
                       "a janela Aluno não fechou");
        screen.waitStill(600'000'000);
        abrir.ms.push_back(opened);
        lista.ms.push_back(listed);
        escolha.ms.push_back(picked);
        std::fprintf(stderr, "%d: %s %s %s\n", k, qPrintable(asText(opened)), qPrintable(asText(listed)), qPrintable(asText(picked)));
    }
    std::printf("   carga média: %s\n", qPrintable(loadAverage()));
    std::printf("   %-44s %9s %9s %9s %9s %9s %s\n", "caso (ms, do clique ao último pixel)", "primeira", "mín",
                "mediana", "máx", "<= 16 ms", "meta");
    QStringList missed;
    for (const Figures *f : {&abrir, &lista, &escolha}) report(*f, missed);
    // The verdict of the screen, read by qv_bench for its own last line.
    if (missed.isEmpty()) std::printf("Tela: todas as metas atendidas (3 casos).\n");
    else std::printf("Tela: metas não atendidas (%d de 3): %s.\n", int(missed.size()), qPrintable(missed.join(QStringLiteral("; "))));
    quorvantis.terminate();
    if (!quorvantis.waitForFinished(10000)) quorvantis.kill();
    return 0;
}
