// A folder that the module order does not list.
int stray();
