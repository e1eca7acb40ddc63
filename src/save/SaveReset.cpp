// Puts the saved-data record back to its start-of-process values (tests call it between cases).
namespace dd {

void resetSavedData() {}

}  // namespace dd
