// The floor of an MCP reply on standard output: answers every line it reads with the bytes of a
// file (the reply the MCP server gave) and a line feed, until its input ends.
//   stdio_echo REPLY_FILE
#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) return 2;
  std::string reply;
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) reply.append(chunk, n);
  std::fclose(in);
  reply.push_back('\n');
  std::string line;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) return 0;
    line.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t at; (at = line.find('\n')) != std::string::npos;) {
      line.erase(0, at + 1);
      for (std::size_t done = 0; done < reply.size();) {
        const ssize_t w = write(STDOUT_FILENO, reply.data() + done, reply.size() - done);
        if (w <= 0) return 1;
        done += static_cast<std::size_t>(w);
      }
    }
  }
}
