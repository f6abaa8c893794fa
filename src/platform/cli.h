// What the command lines of the programs share: options read as GNU
// programs read them, each option's help from the same table, and the
// errors of bad usage told in Portuguese with a hint and exit code 2.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

// "PROGRAM: opção desconhecida: X" and "Experimente 'PROGRAM --help'.";
// answers 2. PROGRAM is "garnel say", "tavrim18" ...
int UnknownOption(const std::string& program, const std::string& option);
// "PROGRAM: a opção X precisa de um valor" and the hint; answers 2.
int MissingValue(const std::string& program, const std::string& option);
// Any other bad usage, with the hint; answers 2.
int BadUsage(const std::string& program, const std::string& message);

// A word that can only be meant as an option: "-" or "--" and a letter
// ("-5", "-", "--" and "------" are words).
bool IsOption(const std::string& word);
// --help or -h.
bool IsHelp(const std::string& word);

// What --version prints: "NAME VERSION", the copyright line and the
// licence, in the way of GNU programs.
std::string VersionLine(const std::string& name);

// The options of one program or subcommand. --opt=value and --opt value,
// -o value and -ovalue, flags grouped (-fq), "--" ends the options, a long
// name may be cut short where only one option begins so. --help, -h and
// --version are known to every table.
class CommandLine {
 public:
  // Takes the option's value ("" for a flag); answers "" or what is wrong
  // with the value, told as bad usage.
  using Setter = std::function<std::string(const std::string& value)>;

  // program: "garnel say"; usage: what follows "uso: " ("garnel say
  // [OPÇÕES] [TEXTO...]"); about: what it does, paragraphs split by "\n".
  CommandLine(std::string program, std::string usage, std::string about);
  // name: "--data"; other: the same in the other language, also accepted
  // ("--dados"), or ""; letter: 'd', or 0; value: its name in the help
  // ("PASTA"), "" for a flag.
  CommandLine& Add(std::string name, std::string other, char letter, std::string value, std::string help,
                   Setter set);
  // Words that are not options go to *words, in order; with words null a
  // word is bad usage. Answers -1 when the program goes on, else its exit
  // code: 0 after printing the help or the version, 2 after bad usage.
  int Read(const std::vector<std::string>& args, std::vector<std::string>* words) const;
  // The usual setters: a flag that becomes true, a value kept as given.
  static Setter Flag(bool* flag);
  static Setter Text(std::string* text);
  // "uso: ...", the paragraphs, then one entry per option.
  std::string Help() const;

 private:
  struct Option {
    std::string name, other;
    char letter;
    std::string value, help;
    Setter set;
  };
  // The option a long name (without its "=value") means; null when none
  // or when a cut-short name fits several (*ambiguous set).
  const Option* Long(const std::string& name, bool* ambiguous) const;
  const Option* Short(char letter) const;

  std::string program_, usage_, about_;
  std::vector<Option> options_;
};

}  // namespace platform
