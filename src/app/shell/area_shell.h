#pragma once
// The page of the shell area: the signed-in shell.
void registrarAreaShell();
