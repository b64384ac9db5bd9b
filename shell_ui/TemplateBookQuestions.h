// The book's questions with a remembered answer ("Want to Connect?", "Delete
// Chart", the account's "Moving Trailing Stop") asked with the program's
// template message box: a Help button when asked for, "Don't ask me again",
// and a ticked answer kept under the question's key until Reset Questions.
//
//   static TemplateBookQuestions questions;
//   InstallBookQuestions(&questions);   // once, when the program starts
#pragma once

#include "shell/BookQuestions.h"

class TemplateBookQuestions : public BookQuestions {
public:
    int Ask(const std::string& text, const std::string& caption, UINT type, int helpContext,
            const std::string& key) override;
};
