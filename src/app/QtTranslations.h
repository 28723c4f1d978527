#pragma once
// Qt's own texts (file, folder and colour dialogs, standard buttons) in Japanese, like every
// text of the program.

namespace faruna {

// Loads Qt's Japanese catalogue into the application once; true when it was found. Without it
// (the translations package missing) Qt's texts stay English.
bool installQtTranslations();

} // namespace faruna
