// The MBROLA synthesizer library's 23 entry points. Linux has no MBROLA
// library, only the mbrola program, so every text goes to a child process
// `mbrola -e DB - -.raw` (started without a shell) through pipes, and its
// samples come back on the child's standard output.
//
// mbrola writes nothing until it is flushed, so a line that ends a pause
// (and, in a long phrase, the start of a word after many phonemes) flushes
// it: sound comes back phrase by phrase while the rest is still written.
// The end of a text closes the child's input; its end of output marks the
// end of the sound exactly, and the next text goes to a spare child started
// ahead of time, so nothing of an old text is ever heard again.
//
// read_MBR gives samples in steps of kSampleStep (the last step of a text
// may be shorter), whatever the timing of the child: what a reader makes of
// the samples does not depend on how fast the machine is.
#pragma once
#include <string>

namespace platform::mbrola {

enum AudioType { LIN16 = 0, LIN8 = 1, ULAW = 2, ALAW = 3 };

// Error codes of lastError_MBR.
enum Error {
  kNoError = 0,
  kErrNotStarted = 1,  // init_MBR has not succeeded
  kErrProgram = 2,     // the program cannot be started
  kErrDatabase = 3,    // the database is missing or not an MBROLA database
  kErrChild = 4,       // the child ended with a failure
  kErrTimeout = 5,     // the child does not answer
  kErrGarbage = 6,     // the child writes far more than it was asked for
  kErrArgument = 7,
};

constexpr int kSampleStep = 400;

struct Phone;
struct Parser;

int init_MBR(const char* dbase_name);
// rename and clone: "a A b B ..." lists given to the child's -R and -C.
int init_rename_MBR(const char* dbase_name, const char* rename, const char* clone);
int write_MBR(const char* lines);
int flush_MBR();
int read_MBR(short* buffer, int wanted);
int readtype_MBR(void* buffer, int wanted, AudioType type);
void close_MBR();
int reset_MBR();
int lastError_MBR();
int lastErrorStr_MBR(char* buffer, int size);
void setNoError_MBR(int no_error);
int getNoError_MBR();
void setFreq_MBR(int freq);
int getFreq_MBR();
void setVolumeRatio_MBR(float volume);
float getVolumeRatio_MBR();
void getVersion_MBR(char* buffer, int size);
int getDatabaseInfo_MBR(char* buffer, int size, int index);
void setParser_MBR(Parser* parser);
Phone* init_Phone(const char* name, float length);
void reset_Phone(Phone* phone);
void close_Phone(Phone* phone);
void appendf0_Phone(Phone* phone, float position, float f0);

// A phoneme built by init_Phone / appendf0_Phone, as a text line.
std::string PhoneLine(const Phone* phone);

using AnyEntry = void (*)();
// The entry named name, as a loader resolves a library's exports; null when
// there is none.
AnyEntry Export(const char* name);

// "Loads the library": true when the synthesizer program is found. The
// program is $GARNEL_MBROLA when set, else mbrola on PATH.
bool LoadLibrary(std::string* error);
void UnloadLibrary();
std::string ProgramPath();

// Tests: another program; how long a child may stay silent when it owes
// sound; how many children are running now.
void SetProgram(const std::string& path);
void SetAnswerTimeout(int ms);
int LiveChildren();

}  // namespace platform::mbrola
