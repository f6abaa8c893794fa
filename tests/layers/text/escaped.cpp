// Fixture for the text check: escaped letters it must name, and escaped
// bytes that are no letters, which it must let be.
const char* a = "Erro de inicializa\xe7\xe3o";
const char* b = "op\xc3\xa7\xc3\xa3o";
const char* c = "n\u00e3o";
const char d = '\xba';
const char* bom = "\xEF\xBB\xBF";
const char* keys = "\x1b[";
const char marker = '\x01';
const char* said = "não"_cp;  // "\xe3" in a comment is no text
