// The program each subsystem's link check builds: it links the whole library and what it may
// use, so a call into a sibling it may not use leaves a symbol undefined.
int main() { return 0; }
