#include "core/project.h"

#include <gtest/gtest.h>

namespace {

TEST(Project, AddTitleNullChangesNothing)
{
    CProject project;
    project.AddTitle(nullptr);
    EXPECT_TRUE(project.m_titles.empty());
    EXPECT_TRUE(project.m_menuEntries.empty());
}

} // namespace
