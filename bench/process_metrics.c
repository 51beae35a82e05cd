/* SPDX-License-Identifier: MIT */
/* Whole-process figures of one program in a pseudo-terminal, measured as a
 * user's terminal sees them:
 *
 *   start   exec to the last byte of the first screen (the output goes quiet
 *           for --settle ms after the marker text appeared), against
 *           `tput clear` (exec to its last byte) and /bin/true (exec to exit),
 *           the three run in turn, each run in a fresh 80 x 25 pseudo-terminal
 *           whose size is set before the fork;
 *   idle    wake-ups a second and share of a core while the program waits for
 *           a key (context switches and run time from /proc over --idle s);
 *   key     time from a typed key to the first byte of the echo;
 *   memory  peak resident size (VmHWM) after a scripted session.
 *
 * The harness answers the terminal queries the way the chosen terminal does:
 * primary device attributes, cursor position, cell size, kitty graphics.
 *
 * process_metrics [options] --marker TEXT -- PROGRAM [ARGS...]
 *   --runs N          start-up runs of each command (default 21); 0 takes only
 *                     the waiting figures (of a screen deeper in, with --before)
 *   --terminal T      xterm (answers, no images; default), sixel, kitty (answers
 *                     the image query), silent (answers nothing)
 *   --idle S          seconds of idle measurement (default 5)
 *   --keys A,B,...    keys typed in turn for the latency figure; each must
 *                     change the screen (default "1,\x7f")
 *   --before TEXT     typed before the idle and key figures (the way to a
 *                     prompt); a ~ waits until the screen is quiet
 *   --session TEXT    typed after the latency keys before memory is read; a ~
 *                     waits until the screen is quiet
 *   --shows A|B|...   texts the program must show, in this order, after its
 *                     first screen (the proof that --before and --session
 *                     reached the screens they are meant to); it fails if not
 *   --cwd DIR         working folder of the program
 *   --settle MS       quiet time that ends a screen (default 40)
 *   --label NAME      names the figures (default: the program's file name)
 *   --dump FILE       writes the first screen's bytes of the first run
 * Key texts take C escapes (\r \x1b \t \\).
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec * 1e-6;
}

static void die(const char *what) {
  perror(what);
  exit(2);
}

/* --- options ---------------------------------------------------------------- */

enum Terminal { XTERM, SIXEL, KITTY, SILENT };
static enum Terminal g_terminal = XTERM;
static int g_runs = 21;
static double g_idle_s = 5;
static double g_settle_ms = 40;
static const char *g_marker;
static const char *g_keys = "1,\\x7f";
static const char *g_session;
static const char *g_pre;
static const char *g_label;
static const char *g_cwd;
static const char *g_dump;
static const char *g_shows;

/* C escapes to bytes; returns the length. */
static size_t unescape(const char *s, char *out) {
  size_t n = 0;
  while (*s) {
    if (*s != '\\' || !s[1]) {
      out[n++] = *s++;
      continue;
    }
    ++s;
    switch (*s) {
      case 'r': out[n++] = '\r'; ++s; break;
      case 'n': out[n++] = '\n'; ++s; break;
      case 't': out[n++] = '\t'; ++s; break;
      case 'e': out[n++] = 27; ++s; break;
      case 'x': {
        unsigned v = 0;
        int d = 0;
        ++s;
        while (d < 2 && ((*s >= '0' && *s <= '9') || ((*s | 32) >= 'a' && (*s | 32) <= 'f'))) {
          v = v * 16 + (unsigned)(*s <= '9' ? *s - '0' : (*s | 32) - 'a' + 10);
          ++s;
          ++d;
        }
        out[n++] = (char)v;
        break;
      }
      default: out[n++] = *s++; break;
    }
  }
  out[n] = 0;
  return n;
}

/* --- one child in its own pseudo-terminal ------------------------------------ */

struct Child {
  pid_t pid;
  int fd;
  double exec_ms;  /* the child's clock just before exec */
  int exited, status;
};

static volatile double *g_stamp;  /* shared page the child writes exec_ms into */

static void child_env(void) {
  static const char *drop[] = {"TMUX", "TMUX_PANE", "STY", "KITTY_WINDOW_ID", "TERM_PROGRAM",
                               "LC_TERMINAL", "COLORTERM", "RFDESK_GRAPHICS", "LINES", "COLUMNS"};
  for (size_t i = 0; i < sizeof drop / sizeof *drop; ++i) unsetenv(drop[i]);
  setenv("TERM", g_terminal == KITTY ? "xterm-kitty" : "xterm-256color", 1);
  if (g_terminal == KITTY && system("infocmp xterm-kitty >/dev/null 2>&1") != 0)
    setenv("TERM", "xterm-256color", 1), setenv("KITTY_WINDOW_ID", "1", 1);
  setenv("LANG", "C.UTF-8", 1);
}

static struct Child spawn(char *const argv[], const char *cwd) {
  struct winsize ws = {.ws_row = 25, .ws_col = 80, .ws_xpixel = 640, .ws_ypixel = 400};
  int master, slave;
  if (openpty(&master, &slave, NULL, NULL, &ws) != 0) die("openpty");
  struct Child c = {0};
  c.fd = master;
  *g_stamp = 0;
  c.pid = fork();
  if (c.pid < 0) die("fork");
  if (c.pid == 0) {
    close(master);
    setsid();
    if (ioctl(slave, TIOCSCTTY, 0) != 0) _exit(126);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) close(slave);
    if (cwd && chdir(cwd) != 0) _exit(126);
    *g_stamp = now_ms();
    execvp(argv[0], argv);
    _exit(127);
  }
  close(slave);
  fcntl(master, F_SETFL, O_NONBLOCK);
  return c;
}

/* --- the terminal's side ------------------------------------------------------ */

/* Everything the child wrote since the last mark, for query and marker
 * scanning. */
struct Out {
  char *buf;
  size_t len, cap, scanned;
};

static void out_add(struct Out *o, const char *p, size_t n) {
  if (o->len + n + 1 > o->cap) {
    o->cap = (o->len + n + 1) * 2;
    o->buf = realloc(o->buf, o->cap);
    if (!o->buf) die("realloc");
  }
  memcpy(o->buf + o->len, p, n);
  o->len += n;
  o->buf[o->len] = 0;
}

static void write_all(int fd, const char *p, size_t n) {
  while (n) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    p += w;
    n -= (size_t)w;
  }
}

/* Answers the queries in the new output as the chosen terminal does. Only
 * whole sequences are scanned; a partial one waits for more output. */
static void answer_queries(struct Out *o, int fd) {
  const char *end = o->buf + o->len;
  const char *p = o->buf + o->scanned;
  while (p < end) {
    const char *esc = memchr(p, 27, (size_t)(end - p));
    if (!esc) {
      p = end;
      break;
    }
    if (end - esc < 3) {
      p = esc;
      break;
    }
    if (esc[1] == '[') {
      const char *q = esc + 2;
      while (q < end && ((*q >= 0x30 && *q <= 0x3f) || (*q >= 0x20 && *q <= 0x2f))) ++q;
      if (q >= end) {
        p = esc;
        break;
      }
      const size_t plen = (size_t)(q - esc - 2);
      if (g_terminal != SILENT) {
        if (*q == 'c' && (plen == 0 || (plen == 1 && esc[2] == '0'))) {
          const char *da = g_terminal == SIXEL ? "\x1b[?63;1;4;22c" : "\x1b[?62;22c";
          write_all(fd, da, strlen(da));
        } else if (*q == 'n' && plen == 1 && esc[2] == '6') {
          write_all(fd, "\x1b[1;1R", 6);
        } else if (*q == 't' && plen == 2 && esc[2] == '1' && esc[3] == '4') {
          write_all(fd, "\x1b[4;400;640t", 12);
        } else if (*q == 't' && plen == 2 && esc[2] == '1' && esc[3] == '6') {
          write_all(fd, "\x1b[6;16;8t", 9);
        }
      }
      p = q + 1;
    } else if (esc[1] == '_' || esc[1] == 'P' || esc[1] == ']') {
      /* String sequences end at ST (ESC \) or BEL. */
      const char *q = esc + 2;
      while (q < end && *q != 7 && !(*q == 27 && q + 1 < end && q[1] == '\\')) ++q;
      if (q >= end || (*q == 27 && q + 1 >= end)) {
        p = esc;
        break;
      }
      if (g_terminal == KITTY && esc[1] == '_' && esc[2] == 'G' && memmem(esc, (size_t)(q - esc), "a=q", 3)) {
        const char *id = memmem(esc, (size_t)(q - esc), "i=", 2);
        char reply[64];
        int n = snprintf(reply, sizeof reply, "\x1b_Gi=%d;OK\x1b\\", id ? atoi(id + 2) : 1);
        write_all(fd, reply, (size_t)n);
      }
      p = q + (*q == 7 ? 1 : 2);
    } else {
      p = esc + 2;
    }
  }
  o->scanned = (size_t)(p - o->buf);
}

/* Reads until the marker has appeared (when given) and then the output has
 * been quiet for settle_ms, or until the child ends or timeout_ms passes.
 * Returns the time of the last byte read (0 when nothing came), or -1 when
 * the marker never appeared. */
static double read_screen(struct Child *c, struct Out *o, const char *marker, double settle_ms,
                          double timeout_ms) {
  const double give_up = now_ms() + timeout_ms;
  double last = 0;
  size_t from = o->len;
  int seen = marker == NULL;
  for (;;) {
    const double t = now_ms();
    if (t >= give_up) return seen ? last : -1;
    double wait = give_up - t;
    if (seen && last > 0 && last + settle_ms - t < wait) wait = last + settle_ms - t;
    if (seen && last > 0 && wait <= 0) return last;
    struct pollfd p = {c->fd, POLLIN, 0};
    const int r = poll(&p, 1, (int)wait + 1);
    if (r < 0 && errno != EINTR) die("poll");
    if (r <= 0) continue;
    char buf[65536];
    const ssize_t n = read(c->fd, buf, sizeof buf);
    const double at = now_ms();
    if (n <= 0) {
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      return seen ? last : -1; /* EIO: the child has closed its side */
    }
    last = at;
    out_add(o, buf, (size_t)n);
    answer_queries(o, c->fd);
    if (!seen && memmem(o->buf + from, o->len - from, marker, strlen(marker))) seen = 1;
  }
}

static void reap(struct Child *c, int kill_it) {
  if (kill_it) kill(c->pid, SIGKILL);
  while (waitpid(c->pid, &c->status, 0) < 0 && errno == EINTR) {
  }
  close(c->fd);
}

/* --- /proc figures ------------------------------------------------------------- */

static long status_field(pid_t pid, const char *name) {
  char path[64], line[256];
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE *f = fopen(path, "r");
  if (!f) return -1;
  long v = -1;
  const size_t n = strlen(name);
  while (fgets(line, sizeof line, f))
    if (strncmp(line, name, n) == 0 && line[n] == ':') {
      v = atol(line + n + 1);
      break;
    }
  fclose(f);
  return v;
}

static double run_ns(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/schedstat", (int)pid);
  FILE *f = fopen(path, "r");
  if (!f) return 0;
  double ns = 0;
  if (fscanf(f, "%lf", &ns) != 1) ns = 0;
  fclose(f);
  return ns;
}

static long switches(pid_t pid) {
  return status_field(pid, "voluntary_ctxt_switches") + status_field(pid, "nonvoluntary_ctxt_switches");
}

/* --- statistics ------------------------------------------------------------------ */

static int cmp_double(const void *a, const void *b) {
  const double x = *(const double *)a, y = *(const double *)b;
  return x < y ? -1 : x > y;
}

static double median(double *v, int n) {
  qsort(v, (size_t)n, sizeof *v, cmp_double);
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

static double quantile(double *v, int n, double q) {
  qsort(v, (size_t)n, sizeof *v, cmp_double);
  return v[(int)(q * (n - 1) + 0.5)];
}

/* --- the measurements -------------------------------------------------------------- */

/* exec to the last byte of the first screen, in ms; -1 on failure. */
static double time_program(char *const argv[], int dump) {
  struct Child c = spawn(argv, g_cwd);
  struct Out o = {0};
  const double last = read_screen(&c, &o, g_marker, g_settle_ms, 10000);
  const double exec_ms = *g_stamp;
  if (dump && g_dump) {
    FILE *f = fopen(g_dump, "wb");
    if (f) fwrite(o.buf, 1, o.len, f), fclose(f);
  }
  free(o.buf);
  reap(&c, 1);
  return last < 0 || exec_ms == 0 ? -1 : last - exec_ms;
}

static double time_tput(void) {
  char *argv[] = {"tput", "clear", NULL};
  struct Child c = spawn(argv, NULL);
  struct Out o = {0};
  const double last = read_screen(&c, &o, NULL, 1000, 5000);
  const double exec_ms = *g_stamp;
  const int got = o.len > 0;
  free(o.buf);
  reap(&c, 0);
  return got ? last - exec_ms : -1;
}

static double time_true(void) {
  char *argv[] = {"/bin/true", NULL};
  struct Child c = spawn(argv, NULL);
  int status;
  while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
  }
  const double t = now_ms();
  const double exec_ms = *g_stamp;
  close(c.fd);
  return t - exec_ms;
}

/* Types one key and waits for the first byte of what it changes; ms. */
static double key_latency(struct Child *c, struct Out *o, const char *key, size_t n) {
  /* Whatever came before belongs to the last screen. */
  read_screen(c, o, NULL, g_settle_ms, 2000);
  const double t0 = now_ms();
  write_all(c->fd, key, n);
  struct pollfd p = {c->fd, POLLIN, 0};
  if (poll(&p, 1, 2000) <= 0) return -1;
  const double t1 = now_ms();
  read_screen(c, o, NULL, g_settle_ms, 2000);
  return t1 - t0;
}

static void type_session(struct Child *c, struct Out *o, const char *session) {
  char *bytes = malloc(strlen(session) + 1);
  const size_t n = unescape(session, bytes);
  size_t i = 0;
  while (i < n) {
    size_t j = i;
    while (j < n && bytes[j] != '~') ++j;
    write_all(c->fd, bytes + i, j - i);
    read_screen(c, o, NULL, 150, 5000);
    i = j + 1;
  }
  free(bytes);
}

/* The first of the '|'-separated texts that does not follow the one before it
 * in the output from `from` on, or NULL when all do. */
static const char *not_shown(const struct Out *o, size_t from, const char *texts) {
  static char text[256];
  const char *p = texts;
  size_t at = from;
  while (*p) {
    const char *bar = strchr(p, '|');
    const size_t n = bar ? (size_t)(bar - p) : strlen(p);
    char raw[256];
    if (n >= sizeof raw) return p;
    memcpy(raw, p, n);
    raw[n] = 0;
    const size_t len = unescape(raw, text);
    const char *hit = memmem(o->buf + at, o->len - at, text, len);
    if (!hit) {
      memcpy(text, raw, n + 1);
      return text;
    }
    at = (size_t)(hit - o->buf) + len;
    p += n + (bar != NULL);
  }
  return NULL;
}

int main(int argc, char **argv) {
  int i = 1;
  for (; i < argc; ++i) {
    const char *a = argv[i];
    const char *v = i + 1 < argc ? argv[i + 1] : NULL;
    if (strcmp(a, "--") == 0) {
      ++i;
      break;
    }
    if (!v) break;
    if (strcmp(a, "--runs") == 0) g_runs = atoi(v);
    else if (strcmp(a, "--idle") == 0) g_idle_s = atof(v);
    else if (strcmp(a, "--settle") == 0) g_settle_ms = atof(v);
    else if (strcmp(a, "--marker") == 0) g_marker = v;
    else if (strcmp(a, "--keys") == 0) g_keys = v;
    else if (strcmp(a, "--session") == 0) g_session = v;
    else if (strcmp(a, "--before") == 0) g_pre = v;
    else if (strcmp(a, "--label") == 0) g_label = v;
    else if (strcmp(a, "--cwd") == 0) g_cwd = v;
    else if (strcmp(a, "--dump") == 0) g_dump = v;
    else if (strcmp(a, "--shows") == 0) g_shows = v;
    else if (strcmp(a, "--terminal") == 0) {
      g_terminal = strcmp(v, "sixel") == 0 ? SIXEL : strcmp(v, "kitty") == 0 ? KITTY
                   : strcmp(v, "silent") == 0 ? SILENT : XTERM;
    } else {
      fprintf(stderr, "unknown option %s\n", a);
      return 2;
    }
    ++i;
  }
  if (i >= argc || !g_marker || g_runs < 0) {
    fprintf(stderr, "usage: process_metrics [options] --marker TEXT -- PROGRAM [ARGS...]\n");
    return 2;
  }
  char *const *prog = argv + i;
  static char marker[256];
  if (strlen(g_marker) >= sizeof marker) return 2;
  unescape(g_marker, marker);
  g_marker = marker;
  g_stamp = mmap(NULL, sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (g_stamp == MAP_FAILED) die("mmap");
  child_env();
  signal(SIGPIPE, SIG_IGN);

  /* The three commands in turn, the order rotating so none always follows
   * another. */
  double *ps = calloc((size_t)g_runs + 1, sizeof *ps), *ts = calloc((size_t)g_runs + 1, sizeof *ts),
         *bs = calloc((size_t)g_runs + 1, sizeof *bs);
  for (int r = 0; r < g_runs; ++r) {
    for (int k = 0; k < 3; ++k) {
      switch ((r + k) % 3) {
        case 0: ps[r] = time_program(prog, r == 0); break;
        case 1: ts[r] = time_tput(); break;
        case 2: bs[r] = time_true(); break;
      }
    }
    if (ps[r] < 0) {
      fprintf(stderr, "%s: the marker '%s' never appeared\n", prog[0], g_marker);
      return 1;
    }
    if (ts[r] < 0) {
      fprintf(stderr, "tput clear wrote nothing\n");
      return 1;
    }
  }

  /* One more start for the waiting figures and the session. */
  struct Child c = spawn(prog, g_cwd);
  struct Out o = {0};
  if (read_screen(&c, &o, g_marker, g_settle_ms, 10000) < 0) {
    fprintf(stderr, "%s: the marker '%s' never appeared\n", prog[0], g_marker);
    return 1;
  }
  const size_t first_len = o.len;
  if (g_pre) type_session(&c, &o, g_pre);
  read_screen(&c, &o, NULL, 1000, 1000);
  const long sw0 = switches(c.pid);
  const double ns0 = run_ns(c.pid), w0 = now_ms();
  read_screen(&c, &o, NULL, g_idle_s * 1000, g_idle_s * 1000);
  const long sw1 = switches(c.pid);
  const double ns1 = run_ns(c.pid), w1 = now_ms();
  const double wakeups = (double)(sw1 - sw0) / ((w1 - w0) / 1000);
  const double cpu = (ns1 - ns0) / 1e6 / (w1 - w0) * 100;

  char *keys = malloc(strlen(g_keys) + 1);
  char key[64];
  double lat[64];
  int nlat = 0;
  strcpy(keys, g_keys);
  for (int round = 0; round < 4; ++round) {
    char *save = NULL;
    char *copy = strdup(keys);
    for (char *k = strtok_r(copy, ",", &save); k && nlat < 64; k = strtok_r(NULL, ",", &save)) {
      const size_t n = unescape(k, key);
      const double l = key_latency(&c, &o, key, n);
      if (l >= 0) lat[nlat++] = l;
    }
    free(copy);
  }
  if (g_session) type_session(&c, &o, g_session);
  const long hwm = status_field(c.pid, "VmHWM");
  const char *missing = g_shows ? not_shown(&o, first_len, g_shows) : NULL;
  const double lat_med = nlat ? median(lat, nlat) : -1, lat_max = nlat ? lat[nlat - 1] : -1;
  const int alive = waitpid(c.pid, &c.status, WNOHANG) == 0;
  reap(&c, 1);
  free(o.buf);
  if (missing) {
    fprintf(stderr, "%s: never showed '%s' (in the order of --shows)\n", prog[0], missing);
    return 1;
  }

  const char *label = g_label ? g_label : strrchr(prog[0], '/') ? strrchr(prog[0], '/') + 1 : prog[0];
  if (g_runs > 0) {
    const double p_med = median(ps, g_runs), p_lo = quantile(ps, g_runs, 0.25), p_hi = quantile(ps, g_runs, 0.75);
    const double t_med = median(ts, g_runs), b_med = median(bs, g_runs);
    printf("%-15s start %6.2f ms (quartiles %.2f-%.2f)  tput clear %.2f ms  /bin/true %.2f ms  "
           "ratio to tput %.2f  to true %.2f\n",
           label, p_med, p_lo, p_hi, t_med, b_med, p_med / t_med, p_med / b_med);
  }
  printf("%-15s idle %.2f wake-ups/s, %.3f %% of a core over %.0f s;  key to echo %.2f ms (median of %d, "
         "max %.2f);  peak memory after the session %.2f MiB%s\n",
         g_runs > 0 ? "" : label, wakeups, cpu, g_idle_s, lat_med, nlat, lat_max,
         (double)hwm / 1024, alive ? "" : " (the program had ended)");
  return 0;
}
