#include "app/FileChooser.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_File_Input.H>
#include <FL/filename.H>

#include <string>

namespace {

Fl_File_Chooser* dialog = nullptr;
Fl_File_Input* nameField = nullptr;
Fl_Callback* dialogNameCallback = nullptr;  // the dialog's own handling of the field
void* dialogNameData = nullptr;

Fl_File_Input* findNameField(Fl_Group* group) {
  for (int i = 0; i < group->children(); ++i) {
    Fl_Widget* w = group->child(i);
    if (auto* field = dynamic_cast<Fl_File_Input*>(w)) return field;
    if (Fl_Group* inner = w->as_group())
      if (Fl_File_Input* field = findNameField(inner)) return field;
  }
  return nullptr;
}

// A relative name (not starting with '/', '~' or '$', which the dialog expands
// itself) gets the dialog's folder in front, with the cursor and the selection
// moved along, before the dialog's own handling sees it. The dialog keeps the
// root folder as the empty folder (and empties the field when "/" alone is
// typed), so an empty folder stands for "/".
void nameChanged(Fl_Widget* field, void*) {
  Fl_File_Input* input = static_cast<Fl_File_Input*>(field);
  const char* text = input->value();
  if (text[0] && text[0] != '/' && text[0] != '~' && text[0] != '$') {
    std::string folder = dialog->directory() ? dialog->directory() : "";
    if (folder.empty() || folder.back() != '/') folder += '/';
    const int shift = int(folder.size());
    const int position = input->position() + shift, mark = input->mark() + shift;
    input->value((folder + text).c_str());
    input->position(position, mark);
  }
  dialogNameCallback(field, dialogNameData);
}

}  // namespace

char* chooseTypedFile(const char* prompt, const char* pattern, const char* startName, int relative) {
  static char result[FL_PATH_MAX];
  const char* start = startName && *startName ? startName : ".";
  if (!dialog) {
    dialog = new Fl_File_Chooser(start, pattern, Fl_File_Chooser::CREATE, prompt);
    nameField = findNameField(dialog->newButton->top_window());
    if (nameField) {
      dialogNameCallback = nameField->callback();
      dialogNameData = nameField->user_data();
      nameField->callback(nameChanged);
    }
  } else {
    dialog->type(Fl_File_Chooser::CREATE);
    dialog->filter(pattern);
    dialog->label(prompt);
  }
  dialog->value(start);
  dialog->show();
  while (dialog->shown()) Fl::wait();
  const char* chosen = dialog->value();
  if (!chosen) return nullptr;
  if (relative) {
    fl_filename_relative(result, sizeof result, chosen);
    return result;
  }
  return const_cast<char*>(chosen);
}
