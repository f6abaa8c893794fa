// The command lines follow the usual conventions: --help and --version on
// standard output with exit 0, bad usage named on standard error with a
// hint and exit 2, and --help never runs the command.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

// One row of the table, filled by position in braces, so a new field goes at the end or all rows
// change. The expected texts are prefixes: a row states just enough of the output to tell one
// answer from another.
struct Line {
  std::vector<std::string> argv;  // program first
  int exit_code;
  std::string out;  // what standard output begins with (empty: nothing)
  std::string err;  // what standard error begins with (empty: nothing)
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Line. A
// failing row then shows its command line instead of the raw bytes of the struct.
void PrintTo(const Line& l, std::ostream* os) {
  for (const std::string& a : l.argv) *os << a << ' ';
}

// Uses only argv, which must hold at least the program; the expectations in the row are ignored,
// so other tests may pass dummies. The headless and trace extras are off because the program must
// see exactly the arguments of the row.
testsupport::Run RunLine(const Line& l) {
  testsupport::RunOptions o;
  o.program = l.argv[0];
  o.args.assign(l.argv.begin() + 1, l.argv.end());
  o.headless = false;
  o.add_trace = false;
  o.timeout_s = 30;
  return testsupport::RunProgram(o);
}

class CommandLine : public ::testing::TestWithParam<Line> {};

TEST_P(CommandLine, AnswersAsTheConventionsSay) {
  const Line& l = GetParam();
  testsupport::Run run = RunLine(l);
  EXPECT_EQ(run.exit_code, l.exit_code) << run.stderr_text;
  // An empty prefix would match any output, so an empty expectation asks for equality instead.
  // Output shorter than the prefix is no problem: substr stops at its end and the comparison
  // fails.
  if (l.out.empty())
    EXPECT_EQ(run.stdout_text, "");
  else
    EXPECT_EQ(run.stdout_text.substr(0, l.out.size()), l.out) << run.stdout_text;
  if (l.err.empty())
    EXPECT_EQ(run.stderr_text, "");
  else
    EXPECT_EQ(run.stderr_text.substr(0, l.err.size()), l.err) << run.stderr_text;
}

// The program may be two words: "garnel say" gives the hint 'garnel say --help'. Accented letters
// are UTF-8 bytes in hex, and a hex escape swallows each hex digit after it, so a letter from a to
// f right behind one needs the literal split.
std::string Unknown(const std::string& program, const std::string& option) {
  return program + ": op\xc3\xa7\xc3\xa3o desconhecida: " + option + "\nExperimente '" + program + " --help'.\n";
}
std::string Missing(const std::string& program, const std::string& option) {
  return program + ": a op\xc3\xa7\xc3\xa3o " + option + " precisa de um valor\nExperimente '" + program +
         " --help'.\n";
}

// Every subcommand of garnel, with one option that takes a value where it
// has one.
struct Subcommand {
  std::string name;
  // Spelled as the error message spells it, because Missing puts this same text into the expected
  // output.
  std::string option_with_value;  // empty: none
};
const std::vector<Subcommand> kSubcommands = {
    {"say", "--trace"},       {"numwords", ""},          {"time", "--script"}, {"date", "--trace"},
    {"voice-build", "--out"}, {"translate", "--rules"},  {"grids", "--csv"},   {"voices", ""},
    {"normalize", "--dados"}, {"transcribe", "--dados"}, {"pho", "--dados"},  {"braille", "--segundos"},
};

// Hand-written rows first, then the ones each subcommand shares. Some rows show which name an
// error uses: --tom is answered as --pitch, the group -fj complains of -j because f takes no
// value, and -fqx complains of -x alone. The cut name --ru is enough for --rules, while --s fits
// more than one option and is refused.
std::vector<Line> Lines() {
  std::vector<Line> lines = {
      {{"tavrim18", "--help"}, 0, "uso: tavrim18 ", ""},
      {{"tavrim18", "-h"}, 0, "uso: tavrim18 ", ""},
      {{"tavrim18", "--version"}, 0, "tavrim18 1.", ""},
      {{"tavrim18", "--nada"}, 2, "", Unknown("tavrim18", "--nada")},
      {{"tavrim18", "--script"}, 2, "", Missing("tavrim18", "--script")},
      {{"tavrim18", "sobra"}, 2, "", "tavrim18: argumento a mais: sobra\n"},
      {{"garnel"}, 2, "", "uso: garnel COMANDO"},
      {{"garnel", "--help"}, 0, "uso: garnel COMANDO", ""},
      {{"garnel", "--version"}, 0, "garnel 1.", ""},
      {{"garnel", "--nada"}, 2, "", Unknown("garnel", "--nada")},
      {{"garnel", "falar"}, 2, "", "garnel: comando desconhecido: falar\nExperimente 'garnel --help'.\n"},
      {{"garnel", "numwords", "abc"}, 1, "", "garnel numwords: informe um n\xc3\xbamero inteiro"},
      // As GNU programs read them: --opt=value, -- ends the options, a
      // long name cut short, flags grouped, a value glued to its letter,
      // the other language's name.
      {{"garnel", "numwords", "--", "-5"}, 1, "", "garnel numwords: informe um n\xc3\xbamero inteiro de 0"},
      {{"garnel", "numwords", "--", "5"}, 0, "cinco\n", ""},
      {{"garnel", "pho", "--data=/nao/existe", "casa"}, 1, "", "garnel: Erro no arquivo de abreviaturas"},
      {{"garnel", "pho", "--dados", "/nao/existe", "casa"}, 1, "", "garnel: Erro no arquivo de abreviaturas"},
      {{"garnel", "pho", "--tom=100", "casa"}, 2, "", "garnel pho: --pitch precisa de um n\xc3\xbamero"},
      {{"garnel", "translate", "--ru=/nao/existe", "casa"}, 1, "", "garnel: n\xc3\xa3o foi poss\xc3\xadvel ler"},
      {{"garnel", "translate", "--regras", "/nao/existe", "casa"}, 1, "", "garnel: n\xc3\xa3o foi poss\xc3\xadvel"},
      {{"garnel", "say", "--s", "oi"}, 2, "", "garnel say: a op\xc3\xa7\xc3\xa3o --s \xc3\xa9 amb\xc3\xadgua\n"},
      {{"garnel", "say", "-enenhum", "oi"}, 2, "", "garnel say: motor desconhecido: nenhum"},
      {{"garnel", "say", "-s", "9", "oi"}, 2, "",
       "garnel say: --speed precisa de um n\xc3\xbamero inteiro de 1 a 5, n\xc3\xa3o 9"},
      {{"garnel", "say", "--pontuacao=x", "oi"}, 2, "",
       "garnel say: --punctuation precisa de um n\xc3\xbamero inteiro de 0 a 2, n\xc3\xa3o x"},
      {{"garnel", "voice-build", "--jobs=0"}, 2, "", "garnel voice-build: --jobs precisa de um n\xc3\xbamero"},
      {{"garnel", "voice-build", "-fj"}, 2, "", Missing("garnel voice-build", "-j")},
      {{"garnel", "voice-build", "-fqx"}, 2, "", Unknown("garnel voice-build", "-x")},
      {{"garnel", "braille", "--segundos=dez"}, 2, "", "garnel braille: --segundos espera um n\xc3\xbamero"},
      {{"tavrim18", "--window=sim"}, 2, "", "tavrim18: a op\xc3\xa7\xc3\xa3o --window n\xc3\xa3o aceita valor\n"},
      {{"tavrim18", "--", "--help"}, 2, "", "tavrim18: argumento a mais: --help\n"},
  };
  // An entry of kSubcommands adds four rows, and a fifth when it has an option with a value: say
  // gives five, numwords four. Errors carry the subcommand's name, but --version answers as garnel
  // itself.
  for (const Subcommand& s : kSubcommands) {
    std::string program = "garnel " + s.name;
    lines.push_back({{"garnel", s.name, "--help"}, 0, "uso: garnel " + s.name, ""});
    lines.push_back({{"garnel", s.name, "-h"}, 0, "uso: garnel " + s.name, ""});
    lines.push_back({{"garnel", s.name, "--version"}, 0, "garnel 1.", ""});
    lines.push_back({{"garnel", s.name, "--nada"}, 2, "", Unknown(program, "--nada")});
    if (!s.option_with_value.empty())
      lines.push_back({{"garnel", s.name, s.option_with_value}, 2, "", Missing(program, s.option_with_value)});
  }
  return lines;
}

// Rows become separate tests named by their index, so a row put in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Table, CommandLine, ::testing::ValuesIn(Lines()));

// A new subcommand cannot be missed by the table above.
TEST(CommandLineTable, CoversEverySubcommandGarnelLists) {
  testsupport::Run run = RunLine({{"garnel", "--help"}, 0, "", ""});
  std::set<std::string> listed, tabled;
  std::istringstream in(run.stdout_text);
  for (std::string line; std::getline(in, line);) {
    // The prefix is nine characters long, so the name starts at 9 and runs to the next space, or
    // to the end of the line if there is none.
    if (line.rfind("  garnel ", 0) != 0) continue;
    std::string rest = line.substr(9);
    listed.insert(rest.substr(0, rest.find(' ')));
  }
  for (const Subcommand& s : kSubcommands) tabled.insert(s.name);
  // Compared as sets, so order and repeats don't matter, but a name on one side only fails,
  // whether it was added to the program or removed from it.
  EXPECT_EQ(listed, tabled);
}

// The options each --help names, long names only ("--data", "--dados").
std::set<std::string> HelpOptions(const std::string& help) {
  std::set<std::string> names;
  std::istringstream in(help);
  for (std::string line; std::getline(in, line);) {
    // An option's line is indented by two spaces before its letter, or by six when it has only
    // long names. Other lines are skipped, so a wrapped description adds no names.
    if (line.rfind("  -", 0) != 0 && line.rfind("      --", 0) != 0) continue;
    std::istringstream words(line);
    for (std::string w; words >> w;) {
      if (w.rfind("--", 0) != 0) {
        if (w.rfind("-", 0) == 0) continue;  // the letter
        break;                               // the description
      }
      // Cuts the value and the comma: a line "  -d, --data, --dados=DIR  text" skips -d, gives
      // --data and --dados, and stops at text.
      w = w.substr(0, w.find_first_of("=,"));
      names.insert(w);
    }
  }
  return names;
}

// Every option a --help describes is in both manuals, by each of its names.
TEST(CommandLine, EveryOptionOfEachHelpIsInTheManuals) {
  const std::string man = std::string(GARNEL_SOURCE_DATA) + "/../man/";
  for (std::string page : {"", "en/"}) {
    std::string garnel = testsupport::ReadFile(man + page + "garnel.1");
    std::string tavrim = testsupport::ReadFile(man + page + "tavrim18.1");
    ASSERT_FALSE(garnel.empty() || tavrim.empty()) << man + page;
    // Holds pointers to the two pages, which live as long as this pass of the loop. All
    // subcommands share the garnel page, so their options are searched for in the whole of it.
    std::vector<std::pair<std::vector<std::string>, const std::string*>> programs = {{{"tavrim18"}, &tavrim}};
    for (const Subcommand& s : kSubcommands) programs.push_back({{"garnel", s.name}, &garnel});
    for (const auto& [argv, text] : programs) {
      std::vector<std::string> line = argv;
      line.push_back("--help");
      testsupport::Run run = RunLine({line, 0, "", ""});
      std::set<std::string> names = HelpOptions(run.stdout_text);
      // Shows that the help was really parsed: with an empty set the loop below would check
      // nothing and pass.
      EXPECT_TRUE(names.count("--help")) << run.stdout_text;
      for (std::string name : names) {
        if (name == "--help" || name == "--version") continue;
        std::string groff;
        // The manual's source writes a hyphen as \-, so --data is looked up as \-\-data.
        for (char c : name) groff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(text->find(groff), std::string::npos) << page << argv.back() << ": " << name;
      }
    }
  }
}

// garnel say with no text says what comes on standard input; with a text
// it does not read it.
TEST(CommandLine, SayWithoutTextReadsStandardInput) {
  struct Row {
    std::vector<std::string> args;
    std::string input, said;
  };
  // Line ends inside the input become one space and the last one is dropped. A lone "--" is still
  // no text, while "-5" after it is text and not an option.
  const std::vector<Row> rows = {
      {{}, "ol\xc3\xa1, 42\n", "say \"ol\xc3\xa1, 42\""},
      {{"--"}, "bom dia\nboa noite\n", "say \"bom dia boa noite\""},
      {{"sim"}, "n\xc3\xa3o\n", "say \"sim\""},
      {{"--", "-5"}, "", "say \"-5\""},
  };
  for (const Row& r : rows) {
    testsupport::RunOptions o;
    o.program = "garnel";
    o.args = {"say", "--headless", "--trace={trace}"};
    o.args.insert(o.args.end(), r.args.begin(), r.args.end());
    o.input = r.input;
    testsupport::Run run = testsupport::RunProgram(o);
    EXPECT_EQ(run.exit_code, 0) << run.stderr_text;
    std::vector<std::string> said = testsupport::Only(run.trace, {"say"});
    // Must stop here when nothing was said, since front() of an empty vector is undefined.
    ASSERT_FALSE(said.empty()) << r.input;
    EXPECT_EQ(said.front(), r.said);
  }
}

// Asking for help speaks nothing: the text is never "--help".
TEST(CommandLine, SayHelpNeverSpeaks) {
  testsupport::RunOptions o;
  o.program = "garnel";
  o.args = {"say", "--headless", "--trace", "{trace}", "--help"};
  testsupport::Run run = testsupport::RunProgram(o);
  EXPECT_EQ(run.exit_code, 0);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // trace.
  EXPECT_TRUE(run.trace.empty()) << run.trace.front();
}

// Exit 1, not 2: the command line is right and the work fails. The whole of standard error is
// compared, so a second message would fail too.
TEST(CommandLine, AFileThatCannotBeWrittenIsAnErrorTheUserCanFix) {
  for (std::string program : {"garnel", "tavrim18"}) {
    testsupport::RunOptions o;
    o.program = program;
    o.headless = program == "tavrim18";
    o.args = program == "garnel" ? std::vector<std::string>{"say", "-o", "/pasta/que/nao/existe/x.wav", "oi"}
                                 : std::vector<std::string>{"--wav-out", "/pasta/que/nao/existe/x.wav"};
    testsupport::Run run = testsupport::RunProgram(o);
    EXPECT_EQ(run.exit_code, 1) << program;
    EXPECT_EQ(run.stderr_text,
              program + ": n\xc3\xa3o foi poss\xc3\xadvel criar o arquivo de som /pasta/que/nao/existe/x.wav\n");
  }
}

}  // namespace
