# Install layout and packages.
