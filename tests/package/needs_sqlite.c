/* A program that needs libsqlite3.so.0: the library check must find that Depends brings it. */
#include <sqlite3.h>
#include <stdio.h>

int main(void) {
  puts(sqlite3_libversion());
  return 0;
}
