#pragma once

// Process-wide settings that must be made before the QApplication exists.
void prepareApplication(bool headless);

// Settings made once the QApplication exists.
void configureApplication();
