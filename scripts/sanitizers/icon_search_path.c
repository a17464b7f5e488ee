// Preloaded in the sanitizer runs only (run-tests.sh). Without a tray host
// libayatana-appindicator3 looks for its theme folder in the icon theme's search path, and when
// the folder is not there it reads on past the array's closing NULL until it meets a word that
// is not zero: with glibc's allocator that is the next chunk's size, with a sanitizer's it may be
// unmapped memory. One entry more after the NULL ends that read where the library expects.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>

typedef void (*SearchPathGetter)(void* theme, char*** path, int* n_elements);

static char end_of_search_path[] = "";

void gtk_icon_theme_get_search_path(void* theme, char*** path, int* n_elements) {
  static SearchPathGetter real;
  if (!real) {
    void* gtk = dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (gtk) real = (SearchPathGetter)dlsym(gtk, "gtk_icon_theme_get_search_path");
    if (!real) abort();
  }
  int n = 0;
  real(theme, path, &n);
  if (n_elements) *n_elements = n;
  if (!path || !*path) return;
  char** longer = realloc(*path, (size_t)(n + 2) * sizeof *longer);
  if (!longer) abort();
  longer[n + 1] = end_of_search_path;
  *path = longer;
}
