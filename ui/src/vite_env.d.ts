/// <reference types="vite/client" />

interface ImportMetaEnv {
  readonly VITE_BRIVANE_MAKER: string;
  readonly VITE_BRIVANE_RIGHTS_LINE: string;
  readonly VITE_BRIVANE_CONTACT_EMAIL: string;
}
