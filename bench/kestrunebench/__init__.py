"""The benchmark behind bench/run, one concern a module."""
