#pragma once
// The viewer's file chooser: the toolkit's chooser dialog, mended so that a
// name typed into it is read as typed.
//
// The toolkit's own fl_file_chooser turns the text of its name field into an
// absolute path on every keystroke when it does not start with '/', and puts
// the cursor at the start of the new text. Typing "ab" over the selected start
// folder thus gives "/cwd/b/cwd/a": each letter lands before the folder put in
// front of the one before. This chooser puts the folder in front itself before
// the dialog sees the text, keeping the cursor after what was typed, so the
// dialog never rewrites a relative name.

// Same arguments and result as fl_file_chooser(prompt, pattern, start name,
// relative): the chosen name, or null when the user cancels. The chooser opens
// in the start name's folder with the start name selected.
char* chooseTypedFile(const char* prompt, const char* pattern, const char* startName, int relative);
