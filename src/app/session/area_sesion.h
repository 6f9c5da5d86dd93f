#pragma once
// The pages of the session area: welcome, sign-in and the forced password change.
void registrarAreaSesion();
