/*
 * Reads a command line against a table of options and writes the help, version and usage-error
 * texts. Add fills the table first; Read then walks the arguments, finds each option through Long
 * or Short and hands its value to the option's setter. Read returns 0 after printing help or the
 * version, 2 after a usage error, and -1 when the whole line was read. Help is built from the same
 * table.
 */
#include "platform/cli.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

namespace platform {

int BadUsage(const std::string& program, const std::string& message) {
  std::fprintf(stderr, "%s: %s\nExperimente '%s --help'.\n", program.c_str(), message.c_str(), program.c_str());
  return 2;
}

int UnknownOption(const std::string& program, const std::string& option) {
  return BadUsage(program, "opção desconhecida: " + option);
}

int MissingValue(const std::string& program, const std::string& option) {
  return BadUsage(program, "a opção " + option + " precisa de um valor");
}

// A letter must follow the dashes, so "-", "-5" and "--5" are ordinary words. The cast is needed
// because isalpha is undefined for a negative char, which a UTF-8 byte can be.
bool IsOption(const std::string& word) {
  size_t at = word.rfind("--", 0) == 0 ? 2 : 1;
  return word.size() > at && word[0] == '-' && std::isalpha(static_cast<unsigned char>(word[at]));
}

bool IsHelp(const std::string& word) { return word == "--help" || word == "-h"; }

std::string VersionLine(const std::string& name) {
  return name + " " GARNEL_VERSION
                "\nCopyright (C) 2026-2027 Equipe do Tavrim 18\n"
                "Licença GPLv3+: GNU GPL versão 3 ou posterior <https://gnu.org/licenses/gpl.html>.\n"
                "Este é um programa livre: você pode mudá-lo e redistribuí-lo.\n"
                "NÃO HÁ GARANTIA, na máxima extensão permitida em lei.";
}

namespace {

bool IsVersion(const std::string& word) { return word == "--version"; }

// Characters, not bytes: the help is UTF-8.
size_t Width(const std::string& s) {
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "opção" is seven bytes but
  // counts 5.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// The text in lines of at most 79 characters, each after `indent` blanks;
// the first line goes on from a left column `used` wide.
std::string Wrapped(const std::string& text, size_t indent, size_t used) {
  std::string out, line;
  size_t at = used;
  auto flush = [&] {
    out += std::string(at < indent ? indent - at : 0, ' ') + line + "\n";
    line.clear();
    at = 0;
  };
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    // With indent 28 a line holds 51 characters. A longer word is not split: it gets a line of its
    // own and runs past the limit.
    if (!line.empty() && std::max(at, indent) + Width(line) + 1 + Width(word) > 79) flush();
    line += (line.empty() ? "" : " ") + word;
  }
  // Empty text still gives one line end, which closes a Help entry that has no help text.
  if (!line.empty() || out.empty()) flush();
  return out;
}

}  // namespace

CommandLine::CommandLine(std::string program, std::string usage, std::string about)
    : program_(std::move(program)), usage_(std::move(usage)), about_(std::move(about)) {}

// An empty value name marks a flag, letter 0 an option without a short form. Help lists the
// options in the order they were added.
CommandLine& CommandLine::Add(std::string name, std::string other, char letter, std::string value, std::string help,
                              Setter set) {
  options_.push_back({std::move(name), std::move(other), letter, std::move(value), std::move(help), std::move(set)});
  return *this;
}

// The setter keeps the bare pointer, so the variable must outlive every Read. Returning an empty
// string means success; other text becomes the usage error.
CommandLine::Setter CommandLine::Flag(bool* flag) {
  return [flag](const std::string&) {
    *flag = true;
    return std::string();
  };
}

CommandLine::Setter CommandLine::Text(std::string* text) {
  return [text](const std::string& v) {
    *text = v;
    return std::string();
  };
}

const CommandLine::Option* CommandLine::Long(const std::string& name, bool* ambiguous) const {
  *ambiguous = false;
  const Option* found = nullptr;
  // Exact names go first: with --in and --input both present, "--in" is the former and not
  // ambiguous.
  for (const Option& o : options_)
    if (o.name == name || o.other == name) return &o;
  for (const Option& o : options_) {
    bool begins = o.name.rfind(name, 0) == 0 || (!o.other.empty() && o.other.rfind(name, 0) == 0);
    if (!begins || found == &o) continue;
    // With --input and --indent, "--in" fits both and fails, while "--inp" finds --input. An
    // option whose two names both fit counts once.
    if (found) {
      *ambiguous = true;
      return nullptr;
    }
    found = &o;
  }
  return found;
}

const CommandLine::Option* CommandLine::Short(char letter) const {
  for (const Option& o : options_)
    if (o.letter == letter) return &o;
  return nullptr;
}

int CommandLine::Read(const std::vector<std::string>& args, std::vector<std::string>* words) const {
  // Asking for help or the version never runs the program, whatever else
  // the line holds.
  for (const std::string& a : args) {
    if (a == "--") break;
    if (IsHelp(a)) {
      std::fputs(Help().c_str(), stdout);
      return 0;
    }
  }
  for (const std::string& a : args) {
    if (a == "--") break;
    if (IsVersion(a)) {
      // A program name of two words, "tool sub", is cut to "tool"; without a blank, npos keeps it
      // whole.
      std::printf("%s\n", VersionLine(program_.substr(0, program_.find(' '))).c_str());
      return 0;
    }
  }
  bool options = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (options && a == "--") {
      options = false;
      continue;
    }
    if (!options || !IsOption(a)) {
      if (!words) return BadUsage(program_, "argumento a mais: " + a);
      words->push_back(a);
      continue;
    }
    const Option* o = nullptr;
    std::string value, written;
    if (a[1] == '-') {
      size_t eq = a.find('=');
      written = a.substr(0, eq);
      bool ambiguous = false;
      o = Long(written, &ambiguous);
      if (ambiguous) return BadUsage(program_, "a opção " + written + " é ambígua");
      if (!o) return UnknownOption(program_, written);
      if (o->value.empty() && eq != std::string::npos)
        return BadUsage(program_, "a opção " + o->name + " não aceita valor");
      // The next argument is taken as it stands, even with a leading dash, and ++i keeps the loop
      // from reading it again. "--name=" passes an empty value.
      if (!o->value.empty()) {
        if (eq != std::string::npos)
          value = a.substr(eq + 1);
        else if (i + 1 < args.size())
          value = args[++i];
        else
          return MissingValue(program_, a);
      }
      // Setters run as options are met, so those before a bad one have already stored their values
      // when Read returns 2.
      if (std::string bad = o->set(value); !bad.empty()) return BadUsage(program_, bad);
      continue;
    }
    // One or more letters: flags up to the first that takes a value, which
    // is the rest of the word or else the next word.
    for (size_t j = 1; j < a.size(); ++j) {
      written = std::string("-") + a[j];
      o = Short(a[j]);
      if (!o) return UnknownOption(program_, written);
      value.clear();
      // With v a flag and o taking a value, "-vofile" sets v and gives o "file".
      if (!o->value.empty()) {
        if (j + 1 < a.size())
          value = a.substr(j + 1);
        else if (i + 1 < args.size())
          value = args[++i];
        else
          return MissingValue(program_, written);
      }
      if (std::string bad = o->set(value); !bad.empty()) return BadUsage(program_, bad);
      // The value used up the rest of the word, whose characters must not be read as letters.
      if (!o->value.empty()) break;
    }
  }
  return -1;
}

std::string CommandLine::Help() const {
  std::string out = "uso: " + usage_ + "\n";
  // Each line of the about text becomes a paragraph under a blank line.
  for (size_t at = 0; at < about_.size();) {
    size_t end = std::min(about_.find('\n', at), about_.size());
    out += "\n" + Wrapped(about_.substr(at, end - at), 0, 0);
    at = end + 1;
  }
  out += "\n";
  constexpr size_t kColumn = 28;
  auto entry = [&](char letter, const std::string& name, const std::string& other, const std::string& value,
                   const std::string& help) {
    std::string left = std::string("  ") + (letter ? std::string("-") + letter + ", " : "    ") + name;
    if (!value.empty()) left += "=" + value;
    if (!other.empty()) left += ", " + other + (value.empty() ? "" : "=" + value);
    // At least two blanks part the columns: "  -h, --help" is 12 wide and gets 16, while a left
    // part over 26 stands alone with its help below.
    if (Width(left) + 2 > kColumn) {
      out += left + "\n" + Wrapped(help, kColumn, 0);
    } else {
      out += left + Wrapped(help, kColumn, Width(left));
    }
  };
  for (const Option& o : options_)
    entry(o.letter, o.name, o.other, o.value, o.help);
  entry('h', "--help", "", "", "mostra esta ajuda e termina");
  entry(0, "--version", "", "", "mostra a versão e termina");
  return out;
}

}  // namespace platform
