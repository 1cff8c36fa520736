"""The local Korvalen service: every server role on one loopback address, for tests and demos."""
